// Textures from images and generated ones, and their makers; the record itself is the render
// targets' (render_targets.h).
// Defined in image_texture.cpp, generated_textures.cpp and loading_bar.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "render/render_flags.h"
#include "render/render_targets.h"

// A texture divided into columns x rows equal animation frames.
struct SpriteAtlas {
    Texture* texture;
    int32_t columns;
    int32_t rows;
};

// Per-texel callback of loadTexture; texels are packed red in bits 0-7, green 8-15, blue 16-23,
// alpha 24-31.
using TexelFilter = uint32_t (*)(uint32_t texel);

// Alpha becomes 255 where it was 128 or more and 0 elsewhere; colour unchanged.
uint32_t alphaThresholdFilter(uint32_t texel);

// RGB bytes of the JPEG entry, width x height x 3, rows top to bottom; greyscale images come out
// as RGB. A damaged, truncated or oversized (over 8192 on a side) image is a fatal error naming
// the entry; after a continued failure the result is empty and the sizes 0.
std::vector<uint8_t> decodeJpeg(const char* name, int32_t* width, int32_t* height);

// A texture from a colour JPEG, an alpha JPEG (its red channel is the alpha), or both; either
// name may be null, not both. Padded to powers of two with opaque white; the scales are
// multiplied by the used fraction of the padded size. Advances the loading bar. An alpha image
// of another size than the colour image is a fatal error naming both; continued, the alpha image
// is left out. An image that could not be read is left out too, and with none left the texture
// is opaque white.
Texture* loadTexture(const char* colourFile, const char* alphaFile, TexelFilter filter, float scaleS,
                     float scaleT, float scaleR, RenderFlags flags);
// loadTexture with scales 1 and the grid size.
SpriteAtlas* loadSpriteAtlas(const char* colourFile, const char* alphaFile, TexelFilter filter,
                             int32_t columns, int32_t rows, RenderFlags flags);

// The smallest power of two that is at least n: 2 for n of 2 or less (1 x 1 images included);
// at most 2^30.
int32_t nextPowerOfTwo(int32_t n);

// Loading-bar frames drawn so far during start-up.
extern int32_t loadingSteps;
// Draws the next loading-bar frame and swaps buffers; nothing once the demo runs.
void advanceLoadingBar();

// Every texel the given bytes (0..255). Advances the loading bar.
Texture* makeSolidTexture(int32_t width, int32_t height, int32_t red, int32_t green, int32_t blue,
                          int32_t alpha, float scaleS, float scaleT, float scaleR, RenderFlags flags);
// Every texel (0, 0, 0, 0). Advances the loading bar.
Texture* makeBlankTexture(int32_t width, int32_t height, float scaleS, float scaleT, float scaleR,
                          RenderFlags flags);

// Set-up: two 128 x 128 transparent black textures (nothing draws them) and whiteTexture,
// three loading-bar steps.
void makeStartupTextures();

// The render targets for the screen's size (render_targets.h), four loading-bar steps.
void makeRenderTargets();

// The mipmap levels below a w x h RGBA image (w and h powers of two), each half the size of the one
// above, down to 1 x 1: 2 x 2 blocks averaged and rounded, pairs averaged and truncated once one side
// is 1. Returns the bytes of all levels below the first, the largest first.
std::vector<uint8_t> halvedLevels(const uint8_t* pixels, int32_t width, int32_t height);
