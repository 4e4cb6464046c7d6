// A real GL context for tests, on the Win32 layer the show itself uses: a window with a WGL
// OpenGL 3.3 core context.
#include "gl_test_context.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/errors.h"
#include "platform/gl.h"
#include "platform/video.h"
#include "platform/windows/win32.h"
#include "render/gl_errors.h"
#include "render/program_variants.h"
#include "render/render_state.h"
#include "shell/app.h"

namespace {
PlatformWindow* testWindow = nullptr;
PlatformContext* testContext = nullptr;

// Any GL error fails the test that made it.
void failOnGlError(const char* message) {
    ADD_FAILURE() << "GL error: " << message;
}

void openWindow(int width, int height) {
    const WindowRequest request{
        "ostravel tests", kWindowTitle, 0, 0, width, height, false, GlFormat{24, 8, 16, 0, 0, true}};
    bool noPixelFormat = false;
    testWindow = platformCreateWindow(request, &noPixelFormat);
    if (!testWindow) {
        ADD_FAILURE() << "no test window" << (noPixelFormat ? ": no pixel format" : "");
        std::abort();
    }
}
} // namespace

void openTestGlContext(int width, int height) {
    int32_t currentWidth = 0, currentHeight = 0;
    if (testWindow) platformWindowSize(testWindow, &currentWidth, &currentHeight);
    if (!testWindow) {
        openWindow(width, height);
        testContext = platformCreateContext(testWindow);
        if (!testContext) {
            ADD_FAILURE() << "no WGL context";
            std::abort();
        }
        watchGlErrors(failOnGlError);
        // As at start-up: the show's program variants exist before anything draws.
        prepareShowPrograms();
    } else if (currentWidth != width || currentHeight != height) {
        // A window of the new size takes the context over: the pixel format is the same.
        PlatformWindow* previous = testWindow;
        openWindow(width, height);
        platformDestroyWindow(previous);
    }
    platformMakeCurrent(testWindow, testContext);
    PlatformEvent event;
    while (platformPeekEvent(&event)) {
    }
    screenWidth = width;
    screenHeight = height;
    screenFramebuffer = 0;
    forgetAppliedState();
}

void swapTestWindow() {
    // The system's swap itself: a test may put its own platformSwapBuffers in the library's place.
    SwapBuffers(wglGetCurrentDC());
    PlatformEvent event;
    while (platformPeekEvent(&event)) {
    }
}
