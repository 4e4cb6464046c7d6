// The opening's per-frame values: time curves, camera, flare and puff positions and the rebuilt
// object, all plain functions of the scene's time t (in patterns) and its table of randoms.
#pragma once

#include <cstdint>

#include "render/camera.h"

struct EditMesh;

inline constexpr int32_t kOpeningRandomCount = 1024; // successive randomFloat values, drawn once
inline constexpr int32_t kFlareCount = 4096;         // four flares share each random x, y pair
inline constexpr int32_t kPuffCount = 256;

// Everything the drawing needs at one time, apart from the particle positions.
struct OpeningFrame {
    float fadeIn;   // 0 -> 1 over t = 0 .. 0.5: sky, flares and puffs brighten
    float glow;     // 0 until t = 1.5, 1 from t = 2: disc and puff size
    float wobble;   // 0 until t = 2, springing to 1 by 2.25: how far the puffs spread
    float cloudZ;   // -64 at t = 1.5 rising to 0 at 3.5: depth of the disc and puff cloud
    float camSwing; // 0 -> 1 over t = 0 .. 2: the eye's half circle around the origin
    float growth;   // 4 until t = 1.5, 0 from t = 2: how far the object's arms are out
    Camera camera;
    float objectZ;      // the object's depth: it flies from 11 through the origin at t = 1.1
    float objectSpin;   // degrees about z
    float objectTumble; // degrees about (1, -0.421, 0.724), from t = 1.25 on
    float discAngle;    // degrees about z
    float discHalfSize;
    float discZ;
    float puffSize;
};

OpeningFrame openingFrameAt(float t);

// 3 floats per flare, kFlareCount flares: a stream along +z at 32 units per pattern, wrapping
// from +64 to -64, never within 0.16 of the z axis in x or y.
void computeFlarePositions(const float* randoms, float t, float* positions);
// 3 floats per puff, kPuffCount puffs: a cloud around (0, 0, cloudZ) that is a single point
// while wobble is 0.
void computePuffPositions(const float* randoms, float t, float wobble, float cloudZ, float* positions);

// One row of the object's growth: applied once growth reaches threshold, with amount
// easeCos(growth - threshold); the other columns go to extrudeQuads unchanged.
struct OpeningExtrusion {
    float threshold;
    float height;
    float taper;
    int32_t generationMask;
    int32_t sideMask;
    int32_t tagMask;
    int32_t newTag;
};

inline constexpr int32_t kOpeningExtrusionCount = 6;
// threshold, height, taper, generationMask, sideMask, tagMask, newTag
inline constexpr OpeningExtrusion openingExtrusions[kOpeningExtrusionCount] = {
    {0.0f, 0.25f, 0.6f, 1, 53, 1, 2}, // stubs out of +y, -y, -x and +x
    {1.0f, 1.0f, 1.0f, 2, 1, 2, 2},   // the stubs lengthened straight out
    {2.0f, 3.0f, 0.1f, 4, 10, 2, 2},  // thin spikes from two opposite walls of each stub
    {1.0f, 3.5f, 0.5f, 1, 8, 1, 4},   // a long arm from -z
    {2.0f, 1.0f, 0.1f, 2, 1, 4, 4},   // that arm's tip drawn out into a point
    {3.0f, 2.0f, 0.5f, 1, 2, 1, 4},   // an arm from +z
};

// Runs the rows of the table that growth has reached on a cube in quad state.
void extrudeOpeningObject(EditMesh* mesh, float growth);
// Frees previous (null is ignored) and builds the object for growth from a fresh cube:
// extruded, triangulated, subdivided twice, smoothed, with normals. Ready to draw.
EditMesh* rebuildOpeningObject(EditMesh* previous, float growth);
