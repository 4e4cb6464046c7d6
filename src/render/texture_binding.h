// Making textures current: filters, wrapping, coordinate generation, combiners and screen copies.
#pragma once

#include <cstdint>

#include "render/render_flags.h"

struct Texture;

// The 1 x 1 white texture that tints on the particle binding's third unit; made at set-up.
extern Texture* whiteTexture;

// Gives texture (its size and flags set) a GL texture, bound on unit 0, holding pixels (width x
// height RGBA) as its first level and, unless its flags hold RF_NO_MIPMAPS, smallerLevels below
// it: each half the size of the one before down to 1 x 1, one after the other.
void uploadTexture(Texture* texture, const uint8_t* pixels, const uint8_t* smallerLevels);

// Filter, wrap and coordinate generation from the texture bits of flags, for the texture bound
// on the active unit.
void setTextureParameters(RenderFlags flags);
// One texture on unit 0, modulated by the vertex colour; its scales load the texture matrix.
void bindTexture(const Texture* texture, RenderFlags flags);
// The texture on units 0 and 1, cross-faded by vertex alpha (weight of unit 0), then tinted by
// the vertex colour through the white texture on unit 2.
void bindCrossFadeTexture(const Texture* texture, RenderFlags flags);
// textureA on unit 0 and textureB on unit 1, combined as combineFlags chooses: RF_ADDITIVE,
// RF_MULTIPLY, RF_SIGNED_ADD or RF_ALPHA_BLEND (B weighted by one minus vertex alpha);
// with none of them B has no effect.
void bindTwoTextures(const Texture* textureA, RenderFlags flagsA, const Texture* textureB, RenderFlags flagsB,
                     RenderFlags combineFlags);
// Binds the texture and replaces its used area with the frame buffer's lower-left corner.
void copyScreenToTexture(const Texture* texture);

// Makes the two samplers sampleLevelZero uses (start-up).
void makeLevelZeroSamplers();
// On the unit, reads only the texture's first level, bilinearly, with the wrap flags give, whatever
// its own minification filter: what a mipmapped texture shows anyway where it is magnified, found
// without the level choice per pixel. Off restores the texture's own parameters.
void sampleLevelZero(int32_t unit, bool on, RenderFlags flags);
