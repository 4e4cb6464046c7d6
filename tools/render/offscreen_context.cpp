// The GL context: EGL needs no display, so it comes first; the window system is the fallback
// for machines whose EGL gives no desktop GL. Both reach the same driver, so the pictures agree.
#include "offscreen_context.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "egl_context.h"
#include "platform/errors.h"
#include "platform/gl.h"
#include "render/render_state.h"

namespace {
// Set on each call to createOffscreenContext and read by offscreenContextName. It stays false
// until a context is made through EGL, so the name reads "window system" before any context
// exists.
bool madeThroughEgl = false;

// Starts SDL video and asks for a 3.3 core profile with 8 alpha bits and 16 depth bits. It then
// makes the context current on a hidden 64x64 window. The window's size does not limit the
// picture, because the picture goes to the offscreen framebuffer made afterwards. Each failure
// prints SDL's error and returns false.
bool createWindowContext() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "ostravel-render: cannot open the display: %s\n", SDL_GetError());
        return false;
    }
    // SDL reads these attributes when SDL_GL_CreateContext runs, so they must all be set before
    // that call.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow(kWindowTitle, 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        std::fprintf(stderr, "ostravel-render: cannot create a GL window: %s\n", SDL_GetError());
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context || SDL_GL_MakeCurrent(window, context) != 0) {
        std::fprintf(stderr, "ostravel-render: cannot create a GL context: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

// The frame buffer and, at full detail, the screen copies (the next powers of two of the
// picture) must fit the driver's limits.
bool sizeFitsDriver(int width, int height) {
    // These are read only once a context is current, since glGetIntegerv needs one. The driver
    // fills in each limit.
    GLint renderbuffer = 0, texture = 0, viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // side becomes the smallest power of two that covers both sides. For example, 1280x720 doubles
    // up to 2048, and 2048 must not exceed GL_MAX_TEXTURE_SIZE.
    int side = 1;
    while (side < width || side < height)
        side *= 2;
    if (width <= renderbuffer && height <= renderbuffer && width <= viewport[0] && height <= viewport[1] &&
        side <= texture)
        return true;
    // For each axis, the message gives the frame buffer limit as the smaller of the renderbuffer
    // limit and the viewport limit.
    std::fprintf(stderr,
                 "ostravel-render: the size %dx%d is beyond what the GL driver supports (frame buffers up to "
                 "%dx%d, textures up to %d)\n",
                 width, height, renderbuffer < viewport[0] ? renderbuffer : viewport[0],
                 renderbuffer < viewport[1] ? renderbuffer : viewport[1], texture);
    return false;
}
} // namespace

// The order matters: context first, then the size check (which needs that context's limits), then
// the framebuffer. Automatic tries EGL and falls back to the window system. Egl fails with no
// fallback. Window never calls createEglContext, because the && short-circuits.
bool createOffscreenContext(int width, int height, ContextChoice choice) {
    madeThroughEgl = choice != ContextChoice::Window && createEglContext();
    if (!madeThroughEgl) {
        if (choice == ContextChoice::Egl) {
            std::fprintf(stderr, "ostravel-render: EGL gives no desktop GL context on this machine\n");
            return false;
        }
        if (!createWindowContext()) return false;
    }
    if (!sizeFitsDriver(width, height)) return false;

    // The colour renderbuffer (RGBA8) and the depth renderbuffer (16-bit) both get storage at
    // width x height. The framebuffer is bound before the attachments, so they attach to it.
    GLuint framebuffer = 0, colour = 0, depth = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    // This check catches a combination of formats and size that the driver refuses even though the
    // limits checked above allow it.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "ostravel-render: the offscreen framebuffer of %dx%d is not supported\n", width,
                     height);
        return false;
    }
    // The show's drawing takes this framebuffer for the screen.
    screenFramebuffer = framebuffer;
    forgetAppliedState();
    return true;
}

const char* offscreenContextName() {
    // This reports the path taken by the most recent createOffscreenContext call.
    return madeThroughEgl ? "EGL" : "window system";
}
