// The two windows on the real display: sizes, classes, framebuffer formats, teardown, and the
// frame loop's handling of Esc and of closing the window.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>

#include <string>

#include "message_box_recorder.h"
#include "platform/errors.h"
#include "platform/gl.h"
#include "platform/video.h"
#include "shell/app.h"
#include "shell/keys.h"
#include "shell/main_loop.h"
#include "shell/window.h"
#include "show_resources.h"

#include "../platform/window_cases.h"

namespace {
// Views the PlatformWindow pointer as an SDL_Window, which is how every SDL and X11 query below
// receives it.
SDL_Window* sdlWindow(PlatformWindow* window) {
    return reinterpret_cast<SDL_Window*>(window);
}

// What the X server says about the window, not what SDL remembers.
struct XWindowFacts {
    std::string className;
    int x, y, width, height;
};

// If SDL cannot give the X11 handles, the facts come back zeroed with an empty class name, so the
// comparisons that follow fail instead of touching X.
XWindowFacts xWindowFacts(PlatformWindow* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    XWindowFacts facts{};
    if (!SDL_GetWindowWMInfo(sdlWindow(window), &info)) return facts;
    // Flushes SDL's pending X requests, so the server's answers reflect the window as SDL last
    // changed it.
    XSync(info.info.x11.display, False);
    XClassHint hint{};
    if (XGetClassHint(info.info.x11.display, info.info.x11.window, &hint)) {
        facts.className = hint.res_class;
        // XGetClassHint allocates both strings; both are freed once the class name has been
        // copied.
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    XWindowAttributes attributes;
    XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes);
    facts.width = attributes.width;
    facts.height = attributes.height;
    Window child;
    // Translating the origin to the root window gives the on-screen position; the attributes' x
    // and y are relative to the parent, which can be a window-manager frame.
    XTranslateCoordinates(info.info.x11.display, info.info.x11.window,
                          DefaultRootWindow(info.info.x11.display), 0, 0, &facts.x, &facts.y, &child);
    return facts;
}

// The event carries the window's ID, so the frame loop can tell which window a close belongs to.
void pushWindowEvent(PlatformWindow* window, Uint8 windowEvent) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = windowEvent;
    event.window.windowID = SDL_GetWindowID(sdlWindow(window));
    SDL_PushEvent(&event);
}

void pushKey(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

// Looks without taking: events pushed while SDL polls wait behind its poll sentinel.
bool quitEventWaiting() {
    return SDL_HasEvent(SDL_QUIT);
}

class ShowWindow : public testing::Test {
  protected:
    // Each test starts windowed at mode 0, without anti-aliasing, with no quit counted and no
    // messages recorded; mode keeps mode 0's size for the size checks.
    void SetUp() override {
        ASSERT_TRUE(platformInitVideo()) << platformVideoError();
        ASSERT_TRUE(platformDisplayMode(0, &mode));
        displayModeIndex = 0;
        fullscreen = 0;
        antiAlias = 0;
        quitRequested = 0;
        recordedMessages().clear();
    }
    void TearDown() override {
        // Releases whatever window is left and drops queued events, so a pushed close or Esc
        // cannot reach the next test.
        killGlWindow();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // The usual start: first window, checks, final window; windowed unless asked otherwise.
    void openShowWindow() {
        ASSERT_NE(createFirstWindow(fullscreen, 16, kWindowTitle, 0, 0), nullptr);
        // After checkExtensions, the current GL window is the one the show draws in.
        checkExtensions();
        ASSERT_NE(currentGlWindow(), nullptr);
    }

    DisplayMode mode{};
};

TEST_F(ShowWindow, FirstWindowHasTheModesClientAreaAndAContext) {
    PlatformWindow* first = createFirstWindow(0, 16, kWindowTitle, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(screenWidth, mode.width);
    EXPECT_EQ(screenHeight, mode.height);
    const XWindowFacts facts = xWindowFacts(first);
    // The first window's X class is TRESK, while the final window's class is kWindowTitle.
    EXPECT_EQ(facts.className, "TRESK");
    EXPECT_EQ(facts.width, mode.width);
    EXPECT_EQ(facts.height, mode.height);
    // The context's first viewport is its drawable: the client area.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], mode.width);
    EXPECT_EQ(viewport[3], mode.height);
    window_cases::expectCoreContext();
    EXPECT_TRUE(recordedMessages().empty());
}

TEST_F(ShowWindow, AModeNumberPastTheLastGivesNoWindow) {
    window_cases::expectAModeNumberPastTheLastGivesNoWindow();
}

TEST_F(ShowWindow, FinalWindowReplacesTheFirstWithAlphaDepthAndNoStencil) {
    PlatformWindow* first = createFirstWindow(0, 16, kWindowTitle, 0, 0);
    ASSERT_NE(first, nullptr);
    const Uint32 firstId = SDL_GetWindowID(sdlWindow(first));
    checkExtensions();
    checkFramebufferAlpha();
    EXPECT_TRUE(recordedMessages().empty());

    // SDL finds no window for a destroyed window's ID, which shows the first window was destroyed
    // rather than kept.
    EXPECT_EQ(SDL_GetWindowFromID(firstId), nullptr) << "the first window is gone";
    PlatformWindow* final = currentGlWindow();
    ASSERT_NE(final, nullptr);
    const XWindowFacts facts = xWindowFacts(final);
    EXPECT_EQ(facts.className, kWindowTitle);
    EXPECT_EQ(facts.width, mode.width);
    EXPECT_EQ(facts.height, mode.height);
    // The final window's context is current, so later GL calls draw into it.
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), sdlWindow(final));
    window_cases::expectShowFramebuffer();
}

TEST_F(ShowWindow, AntiAliasGivesFourSamples) {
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
    const XWindowFacts facts = xWindowFacts(currentGlWindow());
    EXPECT_EQ(facts.x, 0);
    EXPECT_EQ(facts.y, 0);
    EXPECT_EQ(facts.width, mode.width);
    EXPECT_EQ(facts.height, mode.height);
    EXPECT_TRUE(SDL_GetWindowFlags(sdlWindow(currentGlWindow())) & SDL_WINDOW_FULLSCREEN);
    // Fullscreen hides the cursor; killGlWindow must show it again and put the display back in its
    // desktop mode.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    killGlWindow();
    EXPECT_TRUE(recordedMessages().empty()) << "the restore succeeded";
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    SDL_DisplayMode current, desktop;
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &current), 0);
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    // The current mode matching the desktop mode shows that the mode change was undone.
    EXPECT_EQ(current.w, desktop.w);
    EXPECT_EQ(current.h, desktop.h);
}

TEST_F(ShowWindow, KillReleasesContextAndWindow) {
    openShowWindow();
    const Uint32 finalId = SDL_GetWindowID(sdlWindow(currentGlWindow()));
    killGlWindow();
    EXPECT_EQ(currentGlWindow(), nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_EQ(SDL_GetWindowFromID(finalId), nullptr);
    EXPECT_TRUE(recordedMessages().empty());
    killGlWindow(); // a second teardown finds nothing left to release
    EXPECT_TRUE(recordedMessages().empty());
}

TEST(DisplayChangeNames, NameEachResult) {
    // Each DisplayChange value maps to the name of the matching DISP_CHANGE_ constant.
    EXPECT_STREQ(displayChangeName(DisplayChange::Restart), "DISP_CHANGE_RESTART");
    EXPECT_STREQ(displayChangeName(DisplayChange::BadFlags), "DISP_CHANGE_BADFLAGS");
    EXPECT_STREQ(displayChangeName(DisplayChange::Failed), "DISP_CHANGE_FAILED");
    EXPECT_STREQ(displayChangeName(DisplayChange::BadMode), "DISP_CHANGE_BADMODE");
    EXPECT_STREQ(displayChangeName(DisplayChange::NotUpdated), "DISP_CHANGE_NOTUPDATED");
}

TEST(Keys, EscIncrementsQuitRequested) {
    // Starting from 2 shows that Esc adds one (2 becomes 3) rather than setting 1; windowProc
    // routes a KeyDown Escape the same way.
    quitRequested = 2;
    handleKeyDown(PlatformKey::Escape);
    EXPECT_EQ(quitRequested.load(), 3);
    quitRequested = 0;
    windowProc(PlatformEvent{PlatformEventKind::KeyDown, PlatformKey::Escape, nullptr});
    EXPECT_EQ(quitRequested.load(), 1);
    // Reset, since this global is shared with the other tests.
    quitRequested = 0;
}

TEST_F(ShowWindow, ClosingTheShowWindowEndsTheLoop) {
    openShowWindow();
    // Frames may be drawn before the close arrives.
    prepareShowResources();
    // The close is queued before the loop starts; a count of exactly 1 shows the loop ended once.
    pushWindowEvent(currentGlWindow(), SDL_WINDOWEVENT_CLOSE);
    runFrameLoop();
    EXPECT_EQ(quitRequested.load(), 1);
}

TEST_F(ShowWindow, TheFirstWindowsCloseDoesNotEndTheLoop) {
    PlatformWindow* first = createFirstWindow(0, 16, kWindowTitle, 0, 0);
    ASSERT_NE(first, nullptr);
    // Queued while the first window still exists, taken after it is gone.
    pushWindowEvent(first, SDL_WINDOWEVENT_CLOSE);
    checkExtensions();
    prepareShowResources();
    // Esc is the only thing that should end the loop: if the stale close counted, quitRequested
    // would exceed 1 or an SDL_QUIT would be left queued.
    pushKey(SDLK_ESCAPE);
    runFrameLoop();
    EXPECT_EQ(quitRequested.load(), 1);
    EXPECT_FALSE(quitEventWaiting()) << "the first window's close posted a quit";
}

TEST_F(ShowWindow, FramesAreDrawnAndPresentedUntilEsc) {
    openShowWindow();
    // The lambda presses Esc for the shared case, which checks that frames are drawn and presented
    // until it is taken.
    window_cases::expectFramesPresentedUntilEsc([] { pushKey(SDLK_ESCAPE); });
}
} // namespace
