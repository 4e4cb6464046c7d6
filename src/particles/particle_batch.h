// The CPU steps both particle operations share: depth keys, sort, selection and quad corners.
#pragma once

#include <cstdint>

#include "particles/particles.h"

struct DepthPair {
    float key;     // distance along the view in eye-target lengths; > 0 in front of the eye
    int32_t index; // particle number
};

// Pair buffer A receives the keys and ends up holding the sorted pairs; B is the sort's second
// buffer and, after selection, the draw list.
extern DepthPair depthPairsA[kMaxParticles];
extern DepthPair depthPairsB[kMaxParticles];

// Sorts entries 0 .. count-1 of buffer A ascending by key, stably, in four byte passes.
void radixSortDepths(int32_t count);

// Particles one draw call carries.
inline constexpr int32_t kParticleBatch = 1024;
inline constexpr int32_t kAngleSteps = 1024;

// Each operation's own tables, built on its first call.
struct ParticleTables {
    bool built;
    float sines[kAngleSteps]; // sin(j * 2 pi / 1024 - pi / 4)
    float cosines[kAngleSteps];
    int32_t randomAngles[kAngleSteps]; // randomInt values, for PARTICLE_ROTATE without rotations
    bool shapesBuilt;
};

// The sines and cosines, which draw nothing from the random generator: made while the show loads,
// or else on the first call.
void buildParticleShapes(ParticleTables& tables);
// Fills the tables on the first call (the random angles drawing from the shared generator).
void buildParticleTables(ParticleTables& tables);

// The view's x and y axes in the particles' coordinates, from a column-major modelview matrix.
void billboardAxes(const float* modelview, float* right, float* up);
// Key of every particle into buffer A (index i at entry i).
void computeDepthKeys(const float* positions, int32_t count, const Camera& camera);
// Walks buffer A from the back and copies the entries with a key above 0 into buffer B; returns how many.
int32_t selectVisibleParticles(int32_t count);

// What the corners of a batch are made from.
struct SpriteShape {
    const float* positions;
    const float* rotations; // may be null
    const float* sizes;     // may be null
    float sizeScale;
    int32_t options;
    float right[3];
    float up[3];
};

// Four corners (3 floats each) per draw-list entry.
void buildQuadCorners(const ParticleTables& tables, const SpriteShape& shape, const DepthPair* list,
                      int32_t n, float* vertices);
// Texture coordinates (0,0), (1,0), (1,1), (0,1) and colour (c, c, c, c) for n plain quads.
void fillPlainQuads(int32_t n, float colourScale, float* texCoords, float* colours);

// The most texels the sprites of a draw-list stretch spread over one pixel: cellTexels across a
// quad's side, the quads placed by the modelview and projection (column-major) in a viewport of
// width x height pixels. At 1 or less every sprite is magnified on screen.
float mostTexelsPerPixel(const SpriteShape& shape, const DepthPair* list, int32_t n, const float* modelview,
                         const float* projection, int32_t viewportWidth, int32_t viewportHeight,
                         float cellTexels);
