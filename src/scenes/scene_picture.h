// The start and end every scene's picture shares: drawn into screen copy A with the shared depth,
// then presented from it, letterboxed, in one pass with the frame's last steps.
#pragma once

#include <cstdint>

struct Texture;

// The image the timeline leaves to the scene to multiply over its picture as it presents it, when
// that picture is the frame's only one (no cross-fade, no copy for one); null otherwise, and then
// the timeline lays the image over the frame itself.
extern const Texture* frameEndImage;

// Makes screen copy A the render target and clears its colour and the depth (to 0 beyond the
// window's size, 1 within).
void beginScenePicture();
// Clears target (or the window, when it is null) and draws screen copy A over its view, multiplied
// by tint (r, g, b, clamped to 0..1; null for none), with alpha 1 when alphaFill is set, and by
// frameEndImage when target is the window.
void presentScenePicture(Texture* target, const float* tint, bool alphaFill);
// When captureFlags asks for it (SCENE_COPY_OUT with a target), leaves the finished picture in
// target for the timeline's cross-fade: presentScenePicture has drawn it there.
void copySceneOut(int32_t captureFlags, Texture* target);
