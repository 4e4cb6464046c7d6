// EGL with no window system: captures run on machines that have no X server at all.
#include "egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace {
// Matches `token` only as a whole word of the space-separated list: a hit must start the list or
// follow a space, and end at a space or the list's end, so a longer name that begins with the
// token is passed over. A null list, as eglQueryString can return, holds nothing.
bool hasToken(const char* list, const char* token) {
    if (!list) return false;
    const size_t length = std::strlen(token);
    // After a partial hit the search resumes past it, so a later whole-word copy in the same list
    // is still found.
    for (const char* p = list; (p = std::strstr(p, token)) != nullptr; p += length)
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
    return false;
}

// An OpenGL 3.3 core-profile context on an initialised display, made current without a surface:
// the show draws only into its own framebuffer object.
bool makeContextOn(EGLDisplay display) {
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) return false;
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    // Surfaceless support is what lets eglMakeCurrent below bind no draw or read surface, and the
    // desktop OpenGL API must be bound before eglCreateContext for it to make a GL rather than
    // GLES context. From here on every failure terminates the display, so a false return leaves
    // nothing initialised.
    if (!hasToken(extensions, "EGL_KHR_surfaceless_context") || !eglBindAPI(EGL_OPENGL_API)) {
        eglTerminate(display);
        return false;
    }
    EGLConfig config = EGL_NO_CONFIG_KHR;
    // With no-config contexts the config stays EGL_NO_CONFIG_KHR; otherwise any one config that
    // renders OpenGL will do, and the zero surface mask asks for no surface kind.
    if (!hasToken(extensions, "EGL_KHR_no_config_context")) {
        const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
        EGLint count = 0;
        if (!eglChooseConfig(display, wanted, &config, 1, &count) || count < 1) {
            eglTerminate(display);
            return false;
        }
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        eglTerminate(display);
        return false;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        // The context is destroyed before the display that owns it is terminated.
        eglDestroyContext(display, context);
        eglTerminate(display);
        return false;
    }
    return true;
}
} // namespace

bool createEglContext() {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return false;
    // Mesa's surfaceless display is tried first; if it is missing or gives no context, each device
    // the driver lists is tried in turn.
    if (hasToken(clientExtensions, "EGL_MESA_platform_surfaceless") &&
        makeContextOn(getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)))
        return true;
    if (!hasToken(clientExtensions, "EGL_EXT_platform_device")) return false;
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    if (!queryDevices) return false;
    // At most 16 devices are asked for, and the first that yields a current context wins.
    EGLDeviceEXT devices[16];
    EGLint count = 0;
    if (!queryDevices(16, devices, &count)) return false;
    for (EGLint i = 0; i < count; i++)
        if (makeContextOn(getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr))) return true;
    return false;
}
