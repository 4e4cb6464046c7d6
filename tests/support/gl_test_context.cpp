// A real GL context for tests, on SDL like the show's own window.
#include "gl_test_context.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/errors.h"
#include "platform/gl.h"
#include "render/gl_errors.h"
#include "render/program_variants.h"
#include "render/render_state.h"
#include "shell/app.h"

namespace {
// Created on the first open and reused by every later call, so all tests share one window and
// context.
SDL_Window* testWindow = nullptr;
SDL_GLContext testContext = nullptr;

// Any GL error fails the test that made it.
void failOnGlError(const char* message) {
    // Hooked up through watchGlErrors.
    ADD_FAILURE() << "GL error: " << message;
}
} // namespace

// Only the first call starts SDL and asks for a 3.3 core context with 8-bit RGBA, 16-bit depth, no
// stencil and double buffering. Each failure aborts, since no GL test can run without a context.
void openTestGlContext(int width, int height) {
    if (!testWindow) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            ADD_FAILURE() << "SDL_Init: " << SDL_GetError();
            std::abort();
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        testWindow =
            SDL_CreateWindow(kWindowTitle, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!testWindow) {
            ADD_FAILURE() << "SDL_CreateWindow: " << SDL_GetError();
            std::abort();
        }
        testContext = SDL_GL_CreateContext(testWindow);
        if (!testContext) {
            ADD_FAILURE() << "SDL_GL_CreateContext: " << SDL_GetError();
            std::abort();
        }
        // Errors are watched before the programs are built, so a failure there fails the running
        // test.
        watchGlErrors(failOnGlError);
        // As at start-up: the show's program variants exist before anything draws.
        prepareShowPrograms();
    } else {
        // Later calls only resize the existing window.
        SDL_SetWindowSize(testWindow, width, height);
    }
    SDL_GL_MakeCurrent(testWindow, testContext);
    SDL_PumpEvents();
    // The screen globals take the requested size, and framebuffer 0 is the window's own.
    screenWidth = width;
    screenHeight = height;
    screenFramebuffer = 0;
    forgetAppliedState();
}

void swapTestWindow() {
    // Events are pumped after each swap, as after each open.
    SDL_GL_SwapWindow(testWindow);
    SDL_PumpEvents();
}
