// Whole textures laid over the letterboxed picture: image overlays and screen copies.
#include "text/overlay.h"

#include "assets/texture.h"
#include "platform/errors.h"
#include "platform/gl.h"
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
    glBegin(GL_POLYGON);
    for (const auto& corner : corners) {
        glTexCoord2f(corner[0], corner[1]);
        glVertex2f(corner[2], corner[3]);
    }
    glEnd();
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
    glColor4f(brightness, brightness, brightness, brightness);
    if (scale) glScalef(scale[0], scale[1], scale[2]);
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
