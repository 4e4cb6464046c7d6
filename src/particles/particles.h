// Camera-facing particle sprites, plain and atlas-animated, depth-sorted on request.
#pragma once

#include <cstdint>

#include "render/render_flags.h"

struct Camera;
struct SpriteAtlas;
struct Texture;

// Option bits of the draw operations.
inline constexpr int32_t PARTICLE_SORT = 2;   // draw back to front by depth
inline constexpr int32_t PARTICLE_ROTATE = 8; // each quad spins by its own angle

// The sort buffers hold this many particles; larger counts are reported ("dumbass") and clamped.
inline constexpr int32_t kMaxParticles = 262144;

// Draws count particles as quads carrying one texture. positions: 3 floats each; sizes (corner
// distance before sizeScale) and rotations (turns, 0..1, read with PARTICLE_ROTATE) may be null.
// Only the camera's eye and target are read. colourScale is every vertex's red, green, blue and alpha.
void drawParticles(const Texture* texture, const float* positions, const float* rotations, const float* sizes,
                   int32_t count, const Camera& camera, float sizeScale, float colourScale, int32_t options,
                   RenderFlags renderFlags);

// As drawParticles, but each quad shows a frame of the atlas: fadebuf[i] x columns is the position
// along the strip pnumbuf[i] mod rows, its fraction cross-fading into the next frame. Both
// arrays are required; without them nothing is drawn.
void drawParticlesAnimated(const SpriteAtlas* atlas, const float* positions, const float* rotations,
                           const float* sizes, int32_t count, const Camera& camera, const float* fadebuf,
                           const int32_t* pnumbuf, float sizeScale, float colourScale, int32_t options,
                           RenderFlags renderFlags);

// The tables both operations make on their first call apart from the random angles: called while
// the show loads, so that the first frame with particles has less to do. The angles stay with the
// first draw, where they take their place in the shared generator's sequence.
void prepareParticleTables();
// The random angles of drawParticles and of drawParticlesAnimated, drawn ahead of the first call
// (each once), for callers that keep the shared generator's order whichever frame comes first.
void prepareParticleAngles();
void prepareAnimatedParticleAngles();
