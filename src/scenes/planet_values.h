// The planet scene's numbers: the forest it grows once, and everything that follows from the
// clock each frame (pulses, fades, tree growth, stars, cameras). No GL, so tests check them by value.
#pragma once

#include <cstdint>

#include "render/camera.h"

// The random table the stars are placed from, filled on the scene's first frame.
inline constexpr int32_t kPlanetRandomCount = 2048;
// Trees accepted on the continents; the forest grows them 128 per pattern.
inline constexpr int32_t kForestSize = 512;
inline constexpr int32_t kStarCount = 2048;

// The forest as generated once: tree j in the order it was accepted.
struct PlanetForest {
    float treeBases[kForestSize * 3];  // crown centre, 8 above the ground
    float treeTrunks[kForestSize * 6]; // trunk bottom (2 below the ground), then top (5 above)
    int32_t treePictures[kForestSize]; // atlas row: (j / 2) mod 4
    float treeFrames[kForestSize];     // atlas animation position, always 0
};

// The scalar values of one frame.
struct PlanetFrame {
    float planetPulse, treePulse, tendrilPulse; // scales around 1 that beat once per bar; 1 from T = 12
    float space;                                // 0 (blue sky) .. 1 (starry space), over T = 11 .. 12
    float starGrow;                             // 0 .. 1 over T = 11 .. 12
    float swell;                                // 1 at T = 12 falling to 0 at 12.25
    float approach;                             // camera pull-back while t < 0: 2048 t^2
    float starSize;                             // star sprite size: 10 swell + 20 starGrow
    float trail; // weight of the previous frames' trail: 0 .. 1 from T = 12, fading out from 13.75
};

// t is the scene's time (T - 4), demoTime the clock T.
PlanetFrame planetFrameAt(float t, float demoTime);

// Unit direction at polar angle (from +y) and azimuth, radians, with the table sine.
void forestDirection(float polar, float azimuth, float* direction);
// Four octaves of lattice noise at a unit direction, (4 o1 + 2 o2 + o3 + o4) / 8000.
float forestNoise(const float* direction);
// The ground value at a unit direction: the noise pulled to 0.5 around the south pole, then
// lowered and raised towards the southern axis. Trees stand where it lies in [0.51, 0.65].
float forestTerrain(const float* direction);
bool inForestBand(float terrain);
// Tree j's crown, trunk, picture and frame for a direction whose ground value is terrain.
void placeTree(PlanetForest* forest, int32_t j, const float* direction, float terrain);
// Rejection sampling with the shared generator (two randomFloat per candidate) until the forest
// holds kForestSize trees; returns the number of candidates drawn.
int32_t generateForest(PlanetForest* forest);

// The forest's growth clock s: t - 3 up to t = 4, held at 1 until t = 5, then t - 4.
float forestGrowthTime(float t);
// Tree growth (0 .. 1) and crown positions (treeBases scaled by the pulse, lowered a thirtieth
// while growing) for every tree; returns how many trees have started.
int32_t growForest(float t, float treePulse, const float* treeBases, float* treeGrowth, float* treeCrowns);

// Each trunk is a square tube of 8 triangles: corners round the square +A, +E, -A, -E (A = axis x
// X, E = axis x A, axis from top to bottom), 2 size out at the foot and size at the top.
inline constexpr int32_t kTrunkVertices = 24;
inline constexpr float kTrunkFootColour[4] = {0.8f, 0.65f, 0.3f, 1.0f};
inline constexpr float kTrunkTopColour[4] = {0.4f, 0.3f, 0.1f, 1.0f};
// The first count trunks as one triangle list (kTrunkVertices per tree, the tube's strip split
// into triangles in the order a strip draws them), foot corners in the foot colour and top
// corners in the top colour. positions holds 3 and colours 4 floats a vertex.
void buildTrunkTriangles(const float* treeTrunks, const float* treeGrowth, int32_t count, float* positions,
                         float* colours);

// Star positions on shells of radius 500 .. 1000 from the random table, and their twinkling sizes.
void placePlanetStars(float t, const float* randoms, float* starPositions, float* starTwinkle);

// The camera circling the planet, its up pointing away from the centre.
Camera orbitCamera(float t, float demoTime);
// The camera below the south pole; orbitAngle is the orbit camera's azimuth a.
Camera swoopCamera(float demoTime, float orbitAngle);
// The orbit camera's azimuth a at time t.
float orbitAngle(float t, float demoTime);
// The scene camera: orbit alone until T = 12.75, swoop alone from 13.75, blended field by field between.
Camera planetCamera(float t, float demoTime);
