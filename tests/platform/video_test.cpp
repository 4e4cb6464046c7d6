// The platform's display modes, mode switch and restore, windows and events on the real display.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/video.h"

namespace {
// Each test starts with video set up and fails with the platform's error text if setup fails. Each
// test ends by dropping queued events so none carry into the next test.
class Video : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(platformInitVideo()) << platformVideoError(); }
    void TearDown() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }
};

// Mode i from the platform must match SDL's mode i on display 0. Both the index just past the list
// and -1 must fail.
TEST_F(Video, ModesAreNumberedFromZeroUpToTheFirstFailure) {
    const int count = SDL_GetNumDisplayModes(0);
    ASSERT_GE(count, 1);
    DisplayMode mode;
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(platformDisplayMode(i, &mode)) << i;
        SDL_DisplayMode sdlMode;
        SDL_GetDisplayMode(0, i, &sdlMode);
        EXPECT_EQ(mode.width, sdlMode.w);
        EXPECT_EQ(mode.height, sdlMode.h);
        EXPECT_EQ(mode.refreshRate, sdlMode.refresh_rate);
    }
    EXPECT_FALSE(platformDisplayMode(count, &mode));
    EXPECT_FALSE(platformDisplayMode(-1, &mode));
}

TEST_F(Video, A24BitDepthCountsAsStoredIn32Bits) {
    // The test display runs at depth 24.
    DisplayMode mode;
    ASSERT_TRUE(platformDisplayMode(0, &mode));
    SDL_DisplayMode sdlMode;
    SDL_GetDisplayMode(0, 0, &sdlMode);
    // Checks the premise first: on a display of another depth the test fails here, before the
    // mapping is checked.
    ASSERT_EQ(SDL_BITSPERPIXEL(sdlMode.format), 24u);
    EXPECT_EQ(mode.bitsPerPixel, 32);
}

// Opens a window through the platform and expects a GL format to be found. It can return null,
// which callers assert against.
PlatformWindow* openWindow(bool fullscreen, int32_t width, int32_t height) {
    bool noPixelFormat = false;
    const WindowRequest request{"ostravel-test", "video test", 0,          0,
                                width,           height,       fullscreen, GlFormat{24, 8, 16, 0, 0, true}};
    PlatformWindow* window = platformCreateWindow(request, &noPixelFormat);
    EXPECT_FALSE(noPixelFormat);
    return window;
}

TEST_F(Video, SwitchAndRestoreReportSuccess) {
    // Restoring before any switch must succeed as well.
    EXPECT_EQ(platformRestoreDisplayMode(), DisplayChange::Successful) << "nothing was switched";
    DisplayMode mode;
    ASSERT_TRUE(platformDisplayMode(0, &mode));
    PlatformWindow* window = openWindow(true, mode.width, mode.height);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(platformSwitchDisplayMode(window, 0), DisplayChange::Successful);
    // The flag is read through SDL by casting the platform handle to an SDL_Window.
    EXPECT_TRUE(SDL_GetWindowFlags(reinterpret_cast<SDL_Window*>(window)) & SDL_WINDOW_FULLSCREEN);
    // A mode index past every mode yields BadMode.
    EXPECT_EQ(platformSwitchDisplayMode(window, 100000), DisplayChange::BadMode);
    platformDestroyWindow(window);
    EXPECT_EQ(platformRestoreDisplayMode(), DisplayChange::Successful);
}

TEST_F(Video, RestoreTakesAWindowStillFullScreenOutOfIt) {
    DisplayMode mode;
    ASSERT_TRUE(platformDisplayMode(0, &mode));
    PlatformWindow* window = openWindow(true, mode.width, mode.height);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(platformSwitchDisplayMode(window, 0), DisplayChange::Successful);
    EXPECT_EQ(platformRestoreDisplayMode(), DisplayChange::Successful);
    // Restore is called while the window is still open and full screen, and it must clear the flag
    // itself.
    EXPECT_FALSE(SDL_GetWindowFlags(reinterpret_cast<SDL_Window*>(window)) & SDL_WINDOW_FULLSCREEN);
    platformDestroyWindow(window);
}

TEST_F(Video, WindowsGetTheRequestedClientSizeAndContext) {
    PlatformWindow* window = openWindow(false, 160, 120);
    ASSERT_NE(window, nullptr);
    int32_t width = 0, height = 0;
    platformWindowSize(window, &width, &height);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 120);
    PlatformContext* context = platformCreateContext(window);
    ASSERT_NE(context, nullptr);
    // The lookup below is made with the new context current.
    EXPECT_TRUE(platformMakeCurrent(window, context));
    EXPECT_NE(platformGetProcAddress("glActiveTextureARB"), nullptr);
    platformDeleteContext(context);
    // Deleting the current context must leave no context current.
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    platformDestroyWindow(window);
}

TEST_F(Video, AFormatNoVisualOffersIsReportedAsSuch) {
    bool noPixelFormat = false;
    const WindowRequest request{
        "ostravel-test", "video test", 0, 0, 64, 64, false, GlFormat{24, 8, 64, 0, 0, true}};
    EXPECT_EQ(platformCreateWindow(request, &noPixelFormat), nullptr);
    EXPECT_TRUE(noPixelFormat);
}

TEST_F(Video, EventsArriveOneAtATimeInOrder) {
    // The queue is cleared first so older events cannot come before the pushed ones.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_PAGEDOWN;
    SDL_PushEvent(&key);
    // The key was pushed before the quit, so the key must be read first. Draining stops at the
    // quit.
    platformPostQuit();

    PlatformEvent event;
    bool sawKey = false;
    while (platformPeekEvent(&event)) {
        if (event.kind == PlatformEventKind::KeyDown) {
            EXPECT_EQ(event.key, PlatformKey::PageDown);
            sawKey = true;
        } else if (event.kind == PlatformEventKind::Quit) {
            EXPECT_TRUE(sawKey) << "the quit came before the key pushed ahead of it";
            return;
        }
    }
    // Reached only if the queue empties without a quit.
    ADD_FAILURE() << "no quit event";
}

TEST_F(Video, KeysArriveAsTheShowsOwnKeyCodes) {
    // Keys the show uses map to their own codes. Any other key, including End and the arrows,
    // arrives as Other.
    const std::pair<SDL_Keycode, PlatformKey> cases[] = {
        {SDLK_ESCAPE, PlatformKey::Escape}, {SDLK_PAUSE, PlatformKey::Pause},
        {SDLK_PAGEUP, PlatformKey::PageUp}, {SDLK_PAGEDOWN, PlatformKey::PageDown},
        {SDLK_HOME, PlatformKey::Home},     {SDLK_a, PlatformKey::Other},
        {SDLK_SPACE, PlatformKey::Other},   {SDLK_END, PlatformKey::Other},
        {SDLK_UP, PlatformKey::Other}};
    for (const auto& [sdlKey, key] : cases) {
        // Each case starts from an empty queue, so the only key-down read is the one just pushed.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Event pushed{};
        pushed.type = SDL_KEYDOWN;
        pushed.key.keysym.sym = sdlKey;
        SDL_PushEvent(&pushed);
        PlatformEvent event;
        bool sawKey = false;
        while (platformPeekEvent(&event))
            if (event.kind == PlatformEventKind::KeyDown) {
                EXPECT_EQ(event.key, key) << SDL_GetKeyName(sdlKey);
                sawKey = true;
            }
        // Every case must produce a key-down, whatever it maps to.
        EXPECT_TRUE(sawKey) << SDL_GetKeyName(sdlKey);
    }
}
} // namespace
