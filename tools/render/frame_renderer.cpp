// The show rendered into an offscreen framebuffer, with the clock driven by a silent music stream.
#include "frame_renderer.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "platform/gl.h"
#include "scenes/scenes.h"
#include "shell/app.h"
#include "shell/setup_choices.h"
#include "sound/music.h"

namespace {
int frameWidth = 0;
int frameHeight = 0;

bool createOffscreenContext(int width, int height) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "ostravel-render: cannot open the display: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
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
    // The show's frame buffer: RGBA with 8 alpha bits and a 16-bit depth buffer, no stencil.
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
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "ostravel-render: the offscreen framebuffer of %dx%d is not supported\n", width,
                     height);
        return false;
    }
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    return true;
}
} // namespace

bool openOffscreenShow(int width, int height, int shape) {
    if (!createOffscreenContext(width, height)) return false;
    frameWidth = width;
    frameHeight = height;
    applySetupChoice(SetupChoice{false, false, false, 0, shape});
    screenWidth = width;
    screenHeight = height;
    fetchEntryPoints();
    prepareShow(false);
    return true;
}

void renderShowFrame(float time, uint8_t* pixels) {
    seekDemo(time);
    timelineFrame();
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frameWidth, frameHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}
