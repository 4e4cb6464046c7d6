// The start-up loading bar: one frame drawn and presented per resource created.
#include "assets/texture.h"
#include "platform/errors.h"
#include "platform/gl.h"
#include "platform/platform.h"
#include "render/draw_calls.h"
#include "render/matrix_stack.h"
#include "render/render_state.h"
#include "render/screen_settings.h"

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
    // The bar goes to the window, whatever the resource just made left behind.
    Texture* const target = currentRenderTarget;
    currentRenderTarget = nullptr;
    clearTarget(true, false);
    setViewport();
    setColour(1.0f, 1.0f, 1.0f, 1.0f);
    loadIdentity(projectionMatrix);
    orthographicMatrix(projectionMatrix, -1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    loadIdentity(modelviewMatrix);
    RenderState& s = renderState;
    s.blend = false;
    s.blendSource = GL_ONE;
    s.blendDestination = GL_ONE;
    disableFog();
    disableTextureUnits();
    // Resources made during start-up may leave these on; the quad is wound clockwise and the
    // depth buffer is not cleared, so either would hide the bar. The bar's program has no alpha
    // test and smooth colours.
    s.cullFace = false;
    s.depthTest = false;
    s.alphaTest = false;
    s.flatShading = false;

    const float x = static_cast<float>(loadingSteps) / kFullBarSteps * 2.0f - 1.0f;
    const float corners[4][2] = {
        {-1.0f, kHalfThickness}, {x, kHalfThickness}, {x, -kHalfThickness}, {-1.0f, -kHalfThickness}};
    drawVertices(Primitive::Quads,
                 VertexInput{&corners[0][0], 2, nullptr, nullptr, 0, nullptr, 0, nullptr, 4});

    platformSwapBuffers();
    currentRenderTarget = target;
    loadingSteps += 1;
}
