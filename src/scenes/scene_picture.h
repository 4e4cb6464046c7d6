// The start and end every scene's picture shares: drawn into the corner of the frame buffer that
// screen copy A covers, then presented from that copy, letterboxed.
#pragma once

#include <cstdint>

struct Texture;

// Clears to black and makes screen copy A the render target, so that the scene draws into the
// corner of the frame buffer the copy will take.
void beginScenePicture();
// Copies the picture into screen copy A, clears, makes target (or none) the render target and
// draws the copy over the letterboxed view.
void presentScenePicture(Texture* target);
// When captureFlags asks for it (SCENE_COPY_OUT with a target), leaves a copy of the finished
// picture in target for the timeline's cross-fade.
void copySceneOut(int32_t captureFlags, Texture* target);
