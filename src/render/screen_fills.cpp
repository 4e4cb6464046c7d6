// Full-screen 2D drawing: the overlay view, full-screen quads, fills and the strobe flash.
#include <cmath>

#include "platform/gl.h"
#include "render/draw_calls.h"
#include "render/matrix_stack.h"
#include "render/render_flags.h"
#include "render/render_state.h"

namespace {
// The view's corners, counter-clockwise; at z = 0 the quad lies at depth 0.5.
constexpr float kViewCorners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};

void drawViewQuad() {
    drawVertices(Primitive::Quads,
                 VertexInput{&kViewCorners[0][0], 2, nullptr, nullptr, 0, nullptr, 0, nullptr, 4});
}
} // namespace

void setOrtho2D() {
    setViewport();
    loadIdentity(projectionMatrix);
    orthographicMatrix(projectionMatrix, -1.0, 1.0, -1.0, 1.0, 1.0, -1.0);
    loadIdentity(modelviewMatrix);
}

void beginOverlay(RenderFlags flags) {
    applyRenderFlags(flags | RF_NO_CULL | RF_NO_DEPTH_TEST);
    disableFog();
    // Coordinate generation off on the active unit, as the old overlay state had it.
    renderState.units[renderState.activeUnit].texGen = TexGen::Vertex;
    renderState.flatShading = false;
    setOrtho2D();
}

void drawFullScreenQuad() {
    static constexpr float kTexCoords[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    drawVertices(Primitive::Quads,
                 VertexInput{&kViewCorners[0][0], 2, nullptr, nullptr, 0, &kTexCoords[0][0], 2, nullptr, 4});
}

void fillScreen(float r, float g, float b, float a, RenderFlags flags) {
    pushState();
    beginOverlay(flags);
    disableTextureUnits();
    // Again, so that depth test and culling follow flags while the 2D view stays.
    applyRenderFlags(flags);
    setColour(r, g, b, a);
    drawViewQuad();
    popState();
}

float flashBrightness(float time, float intensity, float rate, float decay) {
    const double v = 1.0 - std::fmod(static_cast<double>(time), 1.0 / rate) * rate * decay;
    if (v < 0.0) return 0.0f;
    if (v > 1.0) return intensity;
    return static_cast<float>(intensity * v);
}

void flashScreen(float time, float intensity, float rate, float decay) {
    static constexpr float kCorners[4][2] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}};
    const float brightness = flashBrightness(time, intensity, rate, decay);
    setOrtho2D();
    disableFog();
    disableTextureUnits();
    RenderState& s = renderState;
    s.cullFace = false;
    s.depthTest = false;
    s.blend = true;
    s.blendSource = GL_ONE;
    s.blendDestination = GL_ONE;
    setColour(brightness, brightness, brightness, 1.0f);
    drawVertices(Primitive::TriangleFan,
                 VertexInput{&kCorners[0][0], 2, nullptr, nullptr, 0, nullptr, 0, nullptr, 4});
}
