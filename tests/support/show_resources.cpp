// The show's start-up resources for tests that run real frames.
#include "show_resources.h"

#include "gl_test_context.h"
#include "render/render_flags.h"
#include "shell/app.h"

#include "shell/precalculate.h"

void prepareShowResources() {
    makeShowResources();
}

void openShowContext(int width, int height) {
    openTestGlContext(width, height);
    aspectRatio = 16.0f / 9.0f;
    viewportFraction = 1.0f;
    prepareShowResources();
    resetGLState(blackColour);
    demoRunning = 1;
}
