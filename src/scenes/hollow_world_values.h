// The hollow world's per-frame values as plain functions of the scene's local time t (patterns
// since the scene began): fades, camera, the swarm of puffs and sparks, the small cubes' poses.
#pragma once

#include <cstdint>

#include "render/camera.h"

// The table of randoms the swarm is laid out from, filled once on the scene's first frame.
inline constexpr int32_t kHollowRandomCount = 1024;
// Puffs first, then sparks: spark j is swarm entry kPuffCount + j.
inline constexpr int32_t kPuffCount = 512;
inline constexpr int32_t kSparkCount = 3000;
inline constexpr int32_t kSwarmCount = kPuffCount + kSparkCount;

// Which of its two atlas rows (2 or 3) an even spark shows: indexed by 64 steps per pattern plus
// the spark's number, modulo 64.
inline constexpr int32_t flickerBits[64] = {0, 1, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0, 0,
                                            1, 1, 0, 1, 1, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 1, 0,
                                            1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1};

struct HollowWorldValues {
    float roll;      // camera roll, degrees: -30 at t = 0, +30 at t = 1, period 2
    float glow;      // brightness of the large cube's additive pass: 1 until ~3.607, 0 from 3.75
    float open;      // 1 until 3.5, 0 from 3.75
    float solid;     // 1 - open^3: the large cube's inner walls turning opaque
    float puffFrame; // the puffs' atlas position, 0 until 2.5, 0.5 (second picture) from ~3.611
};
HollowWorldValues hollowWorldValuesAt(float t);

// The particle arrays the animated sprite drawing reads, one entry per puff or spark.
struct HollowSwarm {
    float swarmPositions[3 * kSwarmCount];
    float swarmSizes[kSwarmCount];      // before the draw's size scale
    float swarmFrames[kSwarmCount];     // atlas position along the row, 0..1
    int32_t swarmPictures[kSwarmCount]; // atlas row
    float swarmRotations[kSwarmCount];  // turns
};
// Every puff and spark at t, from the scene's table of kHollowRandomCount randoms.
void computeHollowSwarm(float t, const float* hollowRandoms, HollowSwarm& swarm);

// Eye distance from the centre: flies in from 104 to 24 over the first half pattern, dives from
// 24 to 2 from x = 3 on.
float hollowCameraDistance(float x);
// Unit direction of the eye from the centre: +z until x = 0.5, then a path over the sphere.
void hollowCameraDirection(float x, float* direction);
// How far the gaze leads along the path (1) or crosses the centre (-1); settles on 0 by t = 4.
float hollowCameraSwing(float t);
// The scene's camera at t.
Camera hollowWorldCamera(float t);

// Where one of the four small cubes sits inside the large one and how it is turned.
struct SmallCubePose {
    float offset[3]; // translation in the half-scale frame, within 3 of the centre on each axis
    float angle;     // degrees
    float axis[3];   // not normalised; GL normalises it
};
SmallCubePose smallCubePose(float t, int32_t j);
