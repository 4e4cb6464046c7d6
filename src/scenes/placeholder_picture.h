// A stand-in picture for scenes that are not built yet.
#pragma once

#include <cstdint>

struct Texture;

// Draws a flat picture of the given colour the way every scene delivers its picture: drawn with
// screen copy A as the render target, copied into it, presented letterboxed, and also copied into
// target when captureFlags asks for it.
void drawPlaceholderPicture(float red, float green, float blue, int32_t captureFlags, Texture* target);
