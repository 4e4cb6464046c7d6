// Textures: the record shared by images, generated textures and render targets, and their makers.
// Defined in image_texture.cpp, generated_textures.cpp and loading_bar.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "render/render_flags.h"

// A GL texture and the texture-matrix scales that make coordinates 0..1 address exactly its
// picture inside the allocated (padded or partly used) area.
struct Texture {
    uint32_t glName; // from glGenTextures
    float scaleS;    // texture-matrix scales loaded at every bind
    float scaleT;
    float scaleR;
    int32_t width; // allocated size in texels (a power of two for images)
    int32_t height;
    RenderFlags flags; // creation flags AND RF_CREATION_MASK, added to every bind
    // Render targets only (0 otherwise): framebuffers drawing into the texture, with the shared
    // depth texture attached and without it.
    uint32_t framebuffer;
    uint32_t colourFramebuffer;
};

// With anti-aliasing, the scenes draw their pictures into this framebuffer of several samples a
// pixel, as large as the screen copies, and it is resolved into screen copy A and the depth
// texture before the edge pass reads them. 0 without anti-aliasing.
extern uint32_t multisampleFramebuffer;
// Samples a pixel of the multisampled picture.
inline constexpr int32_t kPictureSamples = 4;

// The depth the render targets draw with, sized like the screen copies.
struct DepthTexture {
    uint32_t glName;
    int32_t width, height;
};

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

// The 1 x 1 white texture that tints on the particle binding's third unit.
extern Texture* whiteTexture;
// Set-up: two 128 x 128 transparent black textures (nothing draws them) and whiteTexture,
// three loading-bar steps.
void makeStartupTextures();

// The render targets: screen copies A (every scene's picture), B (cross-fades) and C, 1024 x 512
// (see screenCopiesFollowPicture), and the 256 x 256 target. The spare is screen copy A's twin:
// passes that read A's picture write the spare, and the two then trade their GL textures.
extern Texture* screenCopyA;
extern Texture* screenCopyB;
extern Texture* screenCopyC;
extern Texture* target256;
extern Texture* screenCopySpare;
extern DepthTexture depthTexture;
// Off in the show: the screen copies hold at most 1024 x 512 of the picture, which larger screens
// see scaled up. On (offline captures at full detail), makeRenderTargets makes them the powers of
// two that hold the whole letterboxed picture, so that the scenes draw at the output size.
extern bool screenCopiesFollowPicture;
// Allocated size of the screen copies: 1024 x 512, or larger when they follow the picture.
void screenCopySize(int32_t* width, int32_t* height);
// Used fraction of a screen copy for the current screen size and letterbox.
void screenCopyScales(float* scaleS, float* scaleT);
// How many times larger across (x) and up (y) the screen copies are than the show's own 1024 x 512:
// 1 unless they follow the picture. Offsets of one texel scale by it to keep their share of the
// picture, and with it their width on screen.
void screenCopyDetail(float* x, float* y);
// Makes the four render targets (four loading-bar steps), the spare and the depth texture.
void makeRenderTargets();
// The same with screen copies (and depth) of the given size and used fractions.
void makeRenderTargetsOfSize(int32_t width, int32_t height, float scaleS, float scaleT);

// The mipmap levels below a w x h RGBA image (w and h powers of two), each half the size of the one
// above, down to 1 x 1: 2 x 2 blocks averaged and rounded, pairs averaged and truncated once one side
// is 1. Returns the bytes of all levels below the first, the largest first.
std::vector<uint8_t> halvedLevels(const uint8_t* pixels, int32_t width, int32_t height);
