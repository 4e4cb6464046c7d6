// Whole textures laid over the letterboxed picture: image overlays and screen copies.
#pragma once

#include "render/render_flags.h"

struct Texture;

// The texture over the whole view, its first row at the top; brightness is all four components
// of the vertex colour. Edges are clamped.
void drawOverlay(const Texture* texture, float brightness, RenderFlags renderFlags);
// The same scaled by (scaleX, scaleY, scaleZ) about the centre, with t = 0 at the bottom: the
// orientation of a texture filled by copyScreenToTexture.
void drawOverlayScaled(const Texture* texture, float brightness, float scaleX, float scaleY, float scaleZ,
                       RenderFlags renderFlags);
