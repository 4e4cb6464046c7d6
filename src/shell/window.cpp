// The two-window scheme: a first window whose context answers the driver checks, then the final
// window with the chosen framebuffer; teardown and the display-mode restore.
#include "shell/window.h"

#include <cstdio>
#include <cstring>

#include "platform/errors.h"
#include "platform/gl.h"
#include "platform/platform.h"
#include "shell/app.h"

namespace {
// Class names of the two windows, visible to window managers and test tools.
constexpr const char* kFirstWindowClass = "TRESK";
constexpr int32_t kRequiredTextureUnits = 4;
constexpr int32_t kRequiredMajorVersion = 3;
constexpr int32_t kRequiredMinorVersion = 3;
constexpr int32_t kAntiAliasSamples = 4;
// The window's colour buffer as framebuffer queries name it (OpenGL ES has no left and right).
#ifdef __EMSCRIPTEN__
constexpr GLenum kWindowColourBuffer = GL_BACK;
#else
constexpr GLenum kWindowColourBuffer = GL_BACK_LEFT;
#endif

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

DriverFacts readCurrentDriverFacts() {
    DriverFacts facts{};
    // GL_MAJOR_VERSION is unknown to drivers older than 3.0: parse the version string.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
#ifdef __EMSCRIPTEN__
    // WebGL 2 answers "OpenGL ES 3.0 (WebGL 2.0 ...)". OpenGL ES has no profiles and 3.0 has all
    // the program uses, as OpenGL 3.3 core does on the desktop.
    if (version && std::sscanf(version, "OpenGL ES %d.%d", &facts.majorVersion, &facts.minorVersion) == 2 &&
        facts.majorVersion >= 3) {
        facts.majorVersion = kRequiredMajorVersion;
        facts.minorVersion = kRequiredMinorVersion;
        facts.coreProfile = true;
    }
#else
    if (version) std::sscanf(version, "%d.%d", &facts.majorVersion, &facts.minorVersion);
    GLint mask = 0;
    if (facts.majorVersion >= 3) glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    facts.coreProfile = (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
#endif
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    facts.textureUnits = units;
    GLint samples = 0;
    if (facts.majorVersion >= 3) glGetIntegerv(GL_MAX_SAMPLES, &samples);
    facts.maxSamples = samples;
#ifdef __EMSCRIPTEN__
    // A canvas's context is made from attributes, multisampling among them.
    facts.hasChoosePixelFormat = true;
#elif defined(_WIN32)
    facts.hasChoosePixelFormat = platformGetProcAddress("wglChoosePixelFormatARB") != nullptr;
#else
    // GLX's counterpart of choosing a pixel format by attributes.
    facts.hasChoosePixelFormat = platformGetProcAddress("glXChooseFBConfig") != nullptr;
#endif
    return facts;
}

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

void checkDriverFacts(const DriverFacts& facts) {
    const bool versionMet =
        facts.majorVersion > kRequiredMajorVersion ||
        (facts.majorVersion == kRequiredMajorVersion && facts.minorVersion >= kRequiredMinorVersion);
    if (!versionMet || !facts.coreProfile)
        fatalErrorf("Your display adapter does not support OpenGL %d.%d core profile (it offers %d.%d)",
                    kRequiredMajorVersion, kRequiredMinorVersion, facts.majorVersion, facts.minorVersion);
    if (facts.textureUnits < kRequiredTextureUnits)
        fatalErrorf("Your display adapter has only %i multitexturing units, and %i is needed",
                    facts.textureUnits, kRequiredTextureUnits);
    if (antiAlias == 1 && facts.maxSamples < kAntiAliasSamples) {
        antiAlias = 0;
        warning("Your display adapter does not support GL_ARB_multisample, FSAA is disabled");
    }
    if (!facts.hasChoosePixelFormat) {
        antiAlias = 0;
        warning("Error fetching address for wglChoosePixelFormatARB");
    }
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
    GLint alphaBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, kWindowColourBuffer,
                                          GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
    if (alphaBits == 0) fatalError("Failed to initialize 32bpp mode (framebuffer alpha channel is required)");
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
