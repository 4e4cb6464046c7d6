// The two-window scheme: a first window whose context answers the driver checks, then the final
// window with the chosen framebuffer; teardown and the display-mode restore.
#include "shell/window.h"

#include "platform/errors.h"
#include "platform/platform.h"
#include "shell/app.h"

namespace {
// Class names of the two windows, visible to window managers and test tools.
constexpr const char* kFirstWindowClass = "TRESK";

PlatformWindow* glWindow = nullptr;
PlatformContext* glContext = nullptr;

// Creates a window of the mode's size: undecorated at the origin when full screen, else a
// framed window at (x, y) whose client area is the mode. A failure for a reason other than the
// framebuffer format is reported as the class registration failing.
PlatformWindow* registerAndCreateWindow(const char* className, const char* title, int32_t fullscreenMode,
                                        int32_t x, int32_t y, const DisplayMode& mode, const GlFormat& format,
                                        bool* noPixelFormat) {
    WindowRequest request{className, title, x, y, mode.width, mode.height, fullscreenMode != 0, format};
    PlatformWindow* window = platformCreateWindow(request, noPixelFormat);
    if (!window && !*noPixelFormat) warning("RegisterClass failed");
    return window;
}

void releaseWindow() {
    if (glContext) {
        platformDeleteContext(glContext);
        glContext = nullptr;
    }
    if (glWindow) {
        platformDestroyWindow(glWindow);
        glWindow = nullptr;
    }
}

} // namespace

PlatformWindow* currentGlWindow() {
    return glWindow;
}

PlatformWindow* createFirstWindow(int32_t fullscreenMode, int32_t depthBits, const char* title, int32_t x,
                                  int32_t y) {
    DisplayMode mode;
    if (!platformDisplayMode(displayModeIndex, &mode)) return nullptr;
    screenWidth = mode.width;
    screenHeight = mode.height;

    // The first request: the mode's colour depth, depthBits of depth, double-buffered.
    const GlFormat format{mode.bitsPerPixel, 0, depthBits, 0, 0, false};
    bool noPixelFormat = false;
    PlatformWindow* window =
        registerAndCreateWindow(kFirstWindowClass, title, fullscreenMode, x, y, mode, format, &noPixelFormat);
    if (!window) return nullptr;
    // Kept from here on, so that killGlWindow releases it whatever fails next.
    glWindow = window;
    if (fullscreenMode && platformSwitchDisplayMode(window, displayModeIndex) != DisplayChange::Successful)
        return nullptr;
    platformShowCursor(!fullscreenMode);
    glContext = platformCreateContext(window);
    if (!glContext) return nullptr;
    return window;
}

void checkExtensions() {
    checkDriverFacts(readCurrentDriverFacts());
    if (!createFinalWindow(fullscreen, 16, kWindowTitle, 0, 0, antiAlias))
        fatalError(antiAlias == 1 ? "Multisample init failed!" : "window init failed");
}

int32_t createFinalWindow(int32_t fullscreenMode, int32_t depthBits, const char* title, int32_t x, int32_t y,
                          int32_t antiAliasRequest) {
    releaseWindow();
    DisplayMode mode;
    if (!platformDisplayMode(displayModeIndex, &mode)) return 0;

    const bool multisample = antiAliasRequest == 1;
    const GlFormat format{24, 8, depthBits, 0, multisample ? kAntiAliasSamples : 0, true};
    bool noPixelFormat = false;
    // The title doubles as the class name.
    PlatformWindow* window =
        registerAndCreateWindow(title, title, fullscreenMode, x, y, mode, format, &noPixelFormat);
    if (!window) {
        if (noPixelFormat)
            fatalError(multisample
                           ? "Did not find any suitable pixelformats with multisampling, try without FSAA"
                           : "Did not find any suitable pixelformats without multisampling, try with FSAA");
        return 0;
    }
    glWindow = window;
    // SDL gives the desktop mode back when the first window goes, so the final window switches
    // again to the same mode.
    if (fullscreenMode && platformSwitchDisplayMode(window, displayModeIndex) != DisplayChange::Successful)
        return 0;
    glContext = platformCreateContext(window);
    return glContext ? 1 : 0;
}

void checkFramebufferAlpha() {
    if (windowAlphaBits() == 0)
        fatalError("Failed to initialize 32bpp mode (framebuffer alpha channel is required)");
}

const char* displayChangeName(DisplayChange result) {
    switch (result) {
    case DisplayChange::Successful:
        return "DISP_CHANGE_SUCCESSFUL";
    case DisplayChange::Restart:
        return "DISP_CHANGE_RESTART";
    case DisplayChange::BadFlags:
        return "DISP_CHANGE_BADFLAGS";
    case DisplayChange::Failed:
        return "DISP_CHANGE_FAILED";
    case DisplayChange::BadMode:
        return "DISP_CHANGE_BADMODE";
    case DisplayChange::NotUpdated:
        return "DISP_CHANGE_NOTUPDATED";
    }
    return "an unknown result";
}

void killGlWindow() {
    releaseWindow();
    platformShowCursor(true);
    if (fullscreen) {
        const DisplayChange result = platformRestoreDisplayMode();
        if (result != DisplayChange::Successful)
            warningf("Error restoring display mode: %s", displayChangeName(result));
    }
}
