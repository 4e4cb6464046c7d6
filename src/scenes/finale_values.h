// The finale's per-frame values as plain functions of its local time t (patterns, from -0.25):
// phases, the chain of blobs, the atom column, the stars, the boxes, the cubes and the cameras.
// Nothing here touches GL, so every number can be checked without a context.
#pragma once

#include <cstdint>

#include "metaballs/metaballs.h"
#include "render/camera.h"

inline constexpr int32_t kFinaleRandomCount = 1024;
inline constexpr int32_t kChainBlobCount = 30;
inline constexpr int32_t kAtomCount = 24;
inline constexpr int32_t kStarCount = 4096;
inline constexpr int32_t kFinaleCubeCount = 24;
inline constexpr int32_t kFinaleCameraCount = 4;
// One spike per surface vertex; the chain makes a few thousand, so this leaves ample room.
inline constexpr int32_t kSpikeCapacity = 128000;
// Spikes go to the box drawer in runs of this many.
inline constexpr int32_t kSpikeBatch = 128;
// Camera 3 narrows its view to nothing just after t = 9; the picture is black by then, and the
// projection stays defined with this floor (degrees).
inline constexpr float kMinimumFieldOfView = 1.0f;

// The values every part of a frame shares.
struct FinaleTimes {
    float u;    // t + pi: camera phase
    float s;    // u + 0.5 sin(1.42174 u): wobbling camera phase
    double k;   // 0 before t = 2, then trunc(2t) x 2.1642: camera 0 jumps every half pattern
    double v;   // 6 (t - 4): path parameter of the chain head
    double w;   // fmod(v, 0.05): position within one blob step
    double f;   // w / 0.05: 0 -> 1 within a blob step (negative before t = 4)
    float W;    // 96 (t - 4) - 10: path offset
    float X;    // fmod(W + 256, 2): lattice alignment offset, 0 <= X < 2 from t = 1.23
    float grow; // chain radius ramp, 0 at t = 4 to 1 at t = 4.25
};
FinaleTimes finaleTimesAt(float t);

// Blob 0 is the head. Every radius is a number at every t: 0 before t = 4.
void placeChainBlobs(const FinaleTimes& times, Blob* blobs);

// While 0 <= t < 4: 24 soft spheres flowing from z = 4 to z = -4 four times per pattern.
// points: 24 x (x, y, z); sizes: 24; randoms: the scene's 1024-entry table.
void placeAtomColumn(float t, const float* randoms, float* points, float* sizes);

// 4096 flares in a 64 x 64 x 256 box moving towards -z, twinkling 16 times per pattern.
void placeFinaleStars(float t, const float* randoms, float* positions, float* sizes);

// One glRotatef and scale for a box or cube: angle in degrees about axis, then uniform size.
struct PlacedBox {
    float position[3];
    float angle;
    float axis[3];
    float size;
};

// The orange box standing in for chain blob j, in the scene's half-scale units (2 <= t < 4.5).
PlacedBox orangeBoxAt(float t, const FinaleTimes& times, const Blob& blob, int32_t j);
// Cube j of the swarm: position, spin and size times pulse (0 from t = 8.5).
PlacedBox finaleCubeAt(float t, int32_t j);

// All four cameras, built every frame.
void buildFinaleCameras(float t, const FinaleTimes& times, Camera* cameras);
// 0 before t = 3.5, 1 until 4, cuts between 1 and 2 every half pattern until 8, then 3.
int32_t finaleCameraIndex(float t);

// Spike size triples (0.4, g, 0.4) for count surface vertices in lattice units; g lies in 0..2
// and drifts with the chain's path parameter.
void computeSpikeSizes(const float (*vertices)[3], int32_t count, const FinaleTimes& times, float* sizes);

// Brightness of the closing fade: 1 until t = 8.5, 0 from t = 9.
float finaleFadeAt(float t);
