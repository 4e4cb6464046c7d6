// Whole textures laid over the letterboxed picture: image overlays and screen copies.
#include "text/overlay.h"

#include "assets/texture.h"
#include "platform/errors.h"
#include "render/draw_calls.h"
#include "render/matrix_stack.h"
#include "render/render_state.h"
#include "render/texture_binding.h"

namespace {
// A polygon half as large again as the view, with coordinates extended to match, so the
// texture's 0..1 lands exactly on the view and clamped edge texels fill the rest. Corner order:
// (s, t, x, y).
constexpr float kUprightCorners[4][4] = {
    {-0.25f, 1.25f, -1.5f, -1.5f},
    {1.25f, 1.25f, 1.5f, -1.5f},
    {1.25f, -0.25f, 1.5f, 1.5f},
    {-0.25f, -0.25f, -1.5f, 1.5f},
};
// t = 0 at the bottom, as glCopyTexSubImage2D fills a texture.
constexpr float kCopyCorners[4][4] = {
    {-0.25f, -0.25f, -1.5f, -1.5f},
    {1.25f, -0.25f, 1.5f, -1.5f},
    {1.25f, 1.25f, 1.5f, 1.5f},
    {-0.25f, 1.25f, -1.5f, 1.5f},
};

void drawCorners(const float (&corners)[4][4]) {
    float positions[4][2];
    float coords[4][2];
    for (int i = 0; i < 4; ++i) {
        coords[i][0] = corners[i][0];
        coords[i][1] = corners[i][1];
        positions[i][0] = corners[i][2];
        positions[i][1] = corners[i][3];
    }
    drawVertices(Primitive::TriangleFan,
                 VertexInput{&positions[0][0], 2, nullptr, nullptr, 0, &coords[0][0], 2, nullptr, 4});
}

// What both overlays share: the texture clamped over the 2D view, colour and alpha at brightness,
// scaled (when scale is given) about the centre, with the state saved and restored.
void drawTextureOverView(const Texture* texture, float brightness, RenderFlags renderFlags,
                         const float* scale, const float (&corners)[4][4]) {
    // Without a texture the polygon would flood the view with the bare brightness.
    if (!texture) {
        fatalError("error: NULL texture");
        return;
    }
    pushState();
    beginOverlay(renderFlags);
    bindTexture(texture, renderFlags | RF_CLAMP);
    setColour(brightness, brightness, brightness, brightness);
    if (scale) scaleMatrix(modelviewMatrix, scale[0], scale[1], scale[2]);
    drawCorners(corners);
    popState();
}
} // namespace

void drawOverlay(const Texture* texture, float brightness, RenderFlags renderFlags) {
    drawTextureOverView(texture, brightness, renderFlags, nullptr, kUprightCorners);
}

void drawOverlayScaled(const Texture* texture, float brightness, float scaleX, float scaleY, float scaleZ,
                       RenderFlags renderFlags) {
    const float scale[3] = {scaleX, scaleY, scaleZ};
    drawTextureOverView(texture, brightness, renderFlags, scale, kCopyCorners);
}
