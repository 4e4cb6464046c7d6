// The driver checks: the facts read from the current context and what the program needs of them.
#include "render/driver_checks.h"

#include <cstdio>

#include "platform/errors.h"
#include "platform/gl.h"
#include "platform/video.h"
#include "render/screen_settings.h"

namespace {
constexpr int32_t kRequiredTextureUnits = 4;
constexpr int32_t kRequiredMajorVersion = 3;
constexpr int32_t kRequiredMinorVersion = 3;
// The window's colour buffer as framebuffer queries name it (OpenGL ES has no left and right).
#ifdef __EMSCRIPTEN__
constexpr GLenum kWindowColourBuffer = GL_BACK;
#else
constexpr GLenum kWindowColourBuffer = GL_BACK_LEFT;
#endif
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

int32_t windowAlphaBits() {
    GLint alphaBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, kWindowColourBuffer,
                                          GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
    return alphaBits;
}
