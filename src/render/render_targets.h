// Render targets: the texture record, the screen copies the scenes draw their pictures into with
// their framebuffers, and the depth they share. Defined in render_targets.cpp.
#pragma once

#include <cstdint>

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
// see scaled up. On (offline captures at full detail), they are made the powers of two that hold
// the whole letterboxed picture, so that the scenes draw at the output size.
extern bool screenCopiesFollowPicture;
// Allocated size of the screen copies: 1024 x 512, or larger when they follow the picture.
void screenCopySize(int32_t* width, int32_t* height);
// Used fraction of a screen copy for the current screen size and letterbox.
void screenCopyScales(float* scaleS, float* scaleT);
// How many times larger across (x) and up (y) the screen copies are than the show's own 1024 x 512:
// 1 unless they follow the picture. Offsets of one texel scale by it to keep their share of the
// picture, and with it their width on screen.
void screenCopyDetail(float* x, float* y);
// Makes the four render targets, the spare and the depth texture with screen copies (and depth)
// of the given size and used fractions, and with anti-aliasing the multisampled framebuffer.
void makeRenderTargetsOfSize(int32_t width, int32_t height, float scaleS, float scaleT);
