// The start-up loading bar: one frame drawn and presented per resource created.
#include "assets/texture.h"
#include "platform/errors.h"
#include "platform/gl.h"
#include "platform/platform.h"
#include "shell/app.h"

int32_t loadingSteps = 0;

namespace {
// Steps at which the bar reaches the right edge of the view.
constexpr float kFullBarSteps = 35.0f;
constexpr float kHalfThickness = 0.05f; // of the view's half-height
} // namespace

void advanceLoadingBar() {
    // Loading takes seconds: a stop signal ends it between two steps.
    stopIfSignalled();
    if (demoRunning) return;
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    setViewport();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(-1.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    disableTextureUnits();
    // Resources made during start-up may leave these on; the quad is wound clockwise and the
    // depth buffer is not cleared, so either would hide the bar.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);

    const float x = static_cast<float>(loadingSteps) / kFullBarSteps * 2.0f - 1.0f;
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, kHalfThickness);
    glVertex2f(x, kHalfThickness);
    glVertex2f(x, -kHalfThickness);
    glVertex2f(-1.0f, -kHalfThickness);
    glEnd();

    platformSwapBuffers();
    loadingSteps += 1;
}
