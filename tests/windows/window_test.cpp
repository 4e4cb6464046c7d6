// The two windows on Win32: classes, client areas, the WGL context and its pixel format, the
// full-screen switch and its restore, teardown, and the window procedure's keys and closes as
// the frame loop takes them.
#include <gtest/gtest.h>

#include <string>

#include "message_box_recorder.h"
#include "platform/errors.h"
#include "platform/gl.h"
#include "platform/video.h"
#include "platform/windows/win32.h"
#include "shell/app.h"
#include "shell/main_loop.h"
#include "shell/window.h"
#include "show_resources.h"

#include "../platform/window_cases.h"

namespace {
// The window whose context is current, as the system knows it.
HWND currentWindow() {
    // Gives the window that owns the device context of the calling thread's current WGL context.
    // Every test finds the show's window through this, because the tests never receive the handle
    // directly.
    return WindowFromDC(wglGetCurrentDC());
}

// Records what Windows reports for one window. The client rectangle has its origin at 0,0, so its
// right and bottom are the client width and height. The window rectangle is in screen coordinates
// and includes any frame.
struct WindowFacts {
    std::string className, title;
    RECT client, window;
};

WindowFacts factsOf(HWND window) {
    WindowFacts facts{};
    // The same 128-byte buffer serves the class name and then the title. Windows truncates longer
    // text to fit the buffer and keeps it terminated.
    char text[128] = {};
    GetClassNameA(window, text, sizeof text);
    facts.className = text;
    GetWindowTextA(window, text, sizeof text);
    facts.title = text;
    GetClientRect(window, &facts.client);
    GetWindowRect(window, &facts.window);
    return facts;
}

// Looks for a WM_QUIT in this thread's queue but leaves it there (PM_NOREMOVE). The filter range
// holds WM_QUIT alone, so no other message is taken or moved.
bool quitMessageWaiting() {
    MSG message;
    return PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

// Each test starts from display mode 0 with the shared globals reset, because the tests themselves
// set fullscreen, antiAlias and quitRequested. Window creation and the frame loop read these
// values.
class ShowWindow : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(platformDisplayMode(0, &mode));
        displayModeIndex = 0;
        fullscreen = 0;
        antiAlias = 0;
        quitRequested = 0;
        // Clears the recorded messages so that each test's check for an empty list covers only
        // that test.
        recordedMessages().clear();
    }
    // Tears down the window first, then drains platform events and any leftover WM_QUIT. Otherwise
    // a quit posted in one test would end the next test's frame loop before it draws.
    void TearDown() override {
        killGlWindow();
        PlatformEvent event;
        while (platformPeekEvent(&event)) {
        }
        MSG message;
        while (PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    // Passes the fixture's fullscreen flag, so a test must set it before calling this.
    // checkExtensions replaces the first window with the final one, and the last assertion makes
    // sure a window is current afterwards.
    void openShowWindow() {
        ASSERT_NE(createFirstWindow(fullscreen, 16, kWindowTitle, 0, 0), nullptr);
        checkExtensions();
        ASSERT_NE(currentGlWindow(), nullptr);
    }

    DisplayMode mode{};
};

TEST_F(ShowWindow, FirstWindowHasTheModesClientAreaAndACoreContext) {
    ASSERT_NE(createFirstWindow(0, 16, kWindowTitle, 0, 0), nullptr);
    // The first window takes its size from display mode 0 read in SetUp. The client area must
    // match it exactly, without the frame.
    EXPECT_EQ(screenWidth, mode.width);
    EXPECT_EQ(screenHeight, mode.height);
    const WindowFacts facts = factsOf(currentWindow());
    EXPECT_EQ(facts.className, "TRESK");
    EXPECT_EQ(facts.title, kWindowTitle);
    EXPECT_EQ(facts.client.right, mode.width);
    EXPECT_EQ(facts.client.bottom, mode.height);
    EXPECT_EQ(GetWindowLongA(currentWindow(), GWL_STYLE) & (WS_CAPTION | WS_SYSMENU),
              WS_CAPTION | WS_SYSMENU);
    window_cases::expectCoreContext();
    EXPECT_TRUE(recordedMessages().empty());
}

TEST_F(ShowWindow, AModeNumberPastTheLastGivesNoWindow) {
    window_cases::expectAModeNumberPastTheLastGivesNoWindow();
}

TEST_F(ShowWindow, FinalWindowReplacesTheFirstWithAlphaDepthAndNoStencil) {
    ASSERT_NE(createFirstWindow(0, 16, kWindowTitle, 0, 0), nullptr);
    HWND first = currentWindow();
    checkExtensions();
    checkFramebufferAlpha();
    // Google Test builds the streamed text only when the expectation fails, that is when the list
    // is non-empty. Reading element 0 is therefore always in range.
    EXPECT_TRUE(recordedMessages().empty()) << recordedMessages()[0].text;

    EXPECT_FALSE(IsWindow(first)) << "the first window is gone";
    HWND final = currentWindow();
    ASSERT_NE(final, nullptr);
    const WindowFacts facts = factsOf(final);
    // The title doubles as the class name.
    EXPECT_EQ(facts.className, kWindowTitle);
    EXPECT_EQ(facts.title, kWindowTitle);
    EXPECT_EQ(facts.client.right, mode.width);
    EXPECT_EQ(facts.client.bottom, mode.height);
    window_cases::expectShowFramebuffer();
}

TEST_F(ShowWindow, AntiAliasGivesFourSamples) {
    // Set before the window opens, since the pixel format is chosen when the window is created.
    antiAlias = 1;
    openShowWindow();
    window_cases::expectFourSamples();
}

TEST_F(ShowWindow, AnImpossibleFormatIsFatalWithTheFsaaHint) {
    window_cases::expectAnImpossibleFormatIsFatalWithTheFsaaHint();
}

TEST_F(ShowWindow, FullScreenCoversTheScreenHidesTheCursorAndRestores) {
    fullscreen = 1;
    openShowWindow();
    HWND window = currentWindow();
    const WindowFacts facts = factsOf(window);
    EXPECT_EQ(facts.window.left, 0);
    EXPECT_EQ(facts.window.top, 0);
    EXPECT_EQ(facts.window.right, mode.width);
    EXPECT_EQ(facts.window.bottom, mode.height);
    // Full screen means a popup with no caption. The mask keeps only those two bits, so other
    // style bits may vary.
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & (WS_POPUP | WS_CAPTION), WS_POPUP);
    CURSORINFO cursor{};
    cursor.cbSize = sizeof cursor;
    GetCursorInfo(&cursor);
    EXPECT_FALSE(cursor.flags & CURSOR_SHOWING);
    DEVMODEA current{};
    current.dmSize = sizeof current;
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current));
    EXPECT_EQ(static_cast<int32_t>(current.dmPelsWidth), mode.width);
    EXPECT_EQ(static_cast<int32_t>(current.dmPelsHeight), mode.height);

    killGlWindow();
    EXPECT_TRUE(recordedMessages().empty()) << "the restore succeeded";
    GetCursorInfo(&cursor);
    EXPECT_TRUE(cursor.flags & CURSOR_SHOWING);
    DEVMODEA registry{};
    registry.dmSize = sizeof registry;
    // Reads the current settings again, because `current` still holds the full-screen mode read
    // before the teardown. Matching the registry settings shows that the desktop mode came back.
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current));
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_REGISTRY_SETTINGS, &registry));
    EXPECT_EQ(current.dmPelsWidth, registry.dmPelsWidth);
    EXPECT_EQ(current.dmPelsHeight, registry.dmPelsHeight);
}

TEST_F(ShowWindow, KillReleasesContextAndWindow) {
    openShowWindow();
    HWND final = currentWindow();
    killGlWindow();
    EXPECT_EQ(currentGlWindow(), nullptr);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_FALSE(IsWindow(final));
    EXPECT_TRUE(recordedMessages().empty());
    // The teardown must be repeatable without error, since TearDown calls killGlWindow again after
    // this test.
    killGlWindow(); // a second teardown finds nothing left to release
    EXPECT_TRUE(recordedMessages().empty());
}

TEST_F(ShowWindow, TheWindowProcedureHandsOnTheShowsKeys) {
    openShowWindow();
    struct Case {
        WPARAM virtualKey;
        PlatformKey key;
    };
    const Case cases[] = {{VK_ESCAPE, PlatformKey::Escape}, {VK_PAUSE, PlatformKey::Pause},
                          {VK_PRIOR, PlatformKey::PageUp},  {VK_NEXT, PlatformKey::PageDown},
                          {VK_HOME, PlatformKey::Home},     {'A', PlatformKey::Other}};
    for (const Case& c : cases) {
        PlatformEvent event;
        // Drains earlier events so that the only KeyDown seen belongs to this case's posted key.
        while (platformPeekEvent(&event)) {
        }
        // An lParam of 1 is a repeat count of one with no other flags. 'A' checks that a key
        // outside the show's set still arrives, as PlatformKey::Other.
        PostMessageA(currentWindow(), WM_KEYDOWN, c.virtualKey, 1);
        bool seen = false;
        while (platformPeekEvent(&event)) {
            if (event.kind != PlatformEventKind::KeyDown) continue;
            seen = true;
            EXPECT_EQ(event.key, c.key) << c.virtualKey;
        }
        EXPECT_TRUE(seen) << c.virtualKey;
    }
}

TEST_F(ShowWindow, ClosingTheShowWindowEndsTheLoop) {
    openShowWindow();
    prepareShowResources();
    HWND final = currentWindow();
    PostMessageA(final, WM_CLOSE, 0, 0);
    // Returns only once the loop sees the close, and the loop leaves the window standing. The
    // fixture's TearDown then destroys it.
    runFrameLoop();
    EXPECT_EQ(quitRequested.load(), 1);
    EXPECT_TRUE(IsWindow(final)) << "the show tears its window down itself";
}

TEST_F(ShowWindow, TheFirstWindowsCloseDoesNotEndTheLoop) {
    ASSERT_NE(createFirstWindow(0, 16, kWindowTitle, 0, 0), nullptr);
    // Queued while the first window still exists; the window is gone before it is taken.
    PostMessageA(currentWindow(), WM_CLOSE, 0, 0);
    checkExtensions();
    prepareShowResources();
    // The Esc key, not the close, is what ends this loop. The quit request below therefore comes
    // from Esc, and the later check shows the first window's close left no WM_QUIT behind.
    PostMessageA(currentWindow(), WM_KEYDOWN, VK_ESCAPE, 1);
    runFrameLoop();
    EXPECT_EQ(quitRequested.load(), 1);
    EXPECT_FALSE(quitMessageWaiting()) << "the first window's close posted a quit";
}

TEST_F(ShowWindow, FramesAreDrawnAndPresentedUntilEsc) {
    openShowWindow();
    HWND final = currentWindow();
    // The shared case receives the way to end the run, here an Esc posted to the final window.
    window_cases::expectFramesPresentedUntilEsc([final] { PostMessageA(final, WM_KEYDOWN, VK_ESCAPE, 1); });
}
} // namespace

namespace {
// What ostravel.exe (beside the tests, in the build folder) tells Windows in its manifest.
std::string programManifest() {
    // Loads the program as data and image resources, so none of its code runs or initialises.
    // Gives an empty string if the file is missing, and the test treats that as having no
    // manifest.
    HMODULE program =
        LoadLibraryExA("ostravel.exe", nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!program) return {};
    std::string text;
    // Resource type 24 is RT_MANIFEST and id 1 is the manifest Windows reads when it creates the
    // process.
    if (HRSRC found = FindResourceA(program, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
        const HGLOBAL loaded = LoadResource(program, found);
        // Copies the bytes into `text` before FreeLibrary, because the locked resource points into
        // the module's image.
        text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(program, found));
    }
    FreeLibrary(program);
    return text;
}
} // namespace

// On a display scaled above 100 %, Windows would otherwise stretch the show's picture and measure
// its full-screen window in scaled units; Wine scales nothing, so the declaration is what is read.
TEST(ProgramManifest, DeclaresThatTheShowDrawsInTheDisplaysPixels) {
    const std::string manifest = programManifest();
    ASSERT_FALSE(manifest.empty()) << "ostravel.exe has no manifest";
    // This is a plain substring search, so the namespace, attribute spelling and value must appear
    // exactly as written.
    EXPECT_NE(
        manifest.find(
            "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2"),
        std::string::npos);
    EXPECT_NE(
        manifest.find(
            "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>"),
        std::string::npos);
}
