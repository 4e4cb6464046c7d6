// Windows whose visual carries the requested GL framebuffer, their contexts and entry points.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>

#include "platform/video.h"

namespace {
SDL_Window* sdlWindow(PlatformWindow* window) {
    return reinterpret_cast<SDL_Window*>(window);
}

// The contexts the show draws with: OpenGL 3.3, core profile.
void requestCoreProfile() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

// SDL picks the visual when the window is made, so the format goes in before creation.
void requestFormat(const GlFormat& format) {
    SDL_GL_ResetAttributes();
    requestCoreProfile();
    const int channelBits = std::min(format.colourBits, 24) / 3;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, format.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, format.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, format.samples);
    if (format.accelerated) SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
}

// The X window class names the window for window managers and tools (xdotool --class). The
// title is stored again as a plain string: SDL stores it in the locale's encoding, which older
// tools cannot read under a UTF-8 locale. A black background keeps the window from showing
// what was on the screen before its first frame.
void prepareXWindow(SDL_Window* window, const char* className, const char* title) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const Window xWindow = info.info.x11.window;
    XClassHint hint;
    hint.res_name = const_cast<char*>(className);
    hint.res_class = const_cast<char*>(className);
    XSetClassHint(display, xWindow, &hint);
    XStoreName(display, xWindow, title);
    XSetWindowBackground(display, xWindow, BlackPixel(display, DefaultScreen(display)));
}
} // namespace

PlatformWindow* platformCreateWindow(const WindowRequest& request, bool* noPixelFormat) {
    *noPixelFormat = false;
    if (!platformInitVideo()) return nullptr;
    requestFormat(request.format);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (request.fullscreen) flags |= SDL_WINDOW_BORDERLESS;
    const int x = request.fullscreen ? 0 : request.x;
    const int y = request.fullscreen ? 0 : request.y;
    SDL_Window* window = SDL_CreateWindow(request.title, x, y, request.width, request.height, flags);
    if (!window) {
        // SDL chooses the GLX visual inside window creation and names that failure.
        *noPixelFormat = std::strstr(SDL_GetError(), "visual") != nullptr;
        return nullptr;
    }
    prepareXWindow(window, request.className, request.title);
    SDL_ShowWindow(window);
    return reinterpret_cast<PlatformWindow*>(window);
}

void platformDestroyWindow(PlatformWindow* window) {
    SDL_DestroyWindow(sdlWindow(window));
}

void platformWindowSize(PlatformWindow* window, int32_t* width, int32_t* height) {
    int w = 0, h = 0;
    SDL_GetWindowSize(sdlWindow(window), &w, &h);
    *width = w;
    *height = h;
}

PlatformContext* platformCreateContext(PlatformWindow* window) {
    requestCoreProfile();
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow(window));
    if (!context) {
        // A driver without the core profile still gets a context, so that the driver checks can
        // name what it lacks.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
        context = SDL_GL_CreateContext(sdlWindow(window));
        requestCoreProfile();
    }
    return reinterpret_cast<PlatformContext*>(context);
}

bool platformMakeCurrent(PlatformWindow* window, PlatformContext* context) {
    return SDL_GL_MakeCurrent(sdlWindow(window), reinterpret_cast<SDL_GLContext>(context)) == 0;
}

void platformDeleteContext(PlatformContext* context) {
    SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
    SDL_GL_DeleteContext(reinterpret_cast<SDL_GLContext>(context));
}

void* platformGetProcAddress(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

void platformShowCursor(bool visible) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}
