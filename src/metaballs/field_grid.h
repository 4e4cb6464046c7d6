// The sampled lattice and the polygoniser's view of it; private to the metaball folder and its tests.
#pragma once

#include <cstdint>

inline constexpr int32_t kGridSize = 32;
inline constexpr int32_t kGridPoints = kGridSize * kGridSize * kGridSize;

struct GridPoint {
    float value;    // field value, 0 where the octree culled the point
    int32_t x;      // i - 16
    int32_t y;      // j - 16
    int32_t z;      // k - 16
    int32_t index;  // k * 1024 + j * 32 + i
    int32_t inside; // 1 when value >= kIsoLevel
};

// Point (i, j, k) lives at k * 1024 + j * 32 + i.
extern GridPoint fieldGrid[kGridPoints];

// Inside points per x, y and z slice found by the last sampling; they bound the polygoniser's scan.
extern int32_t sliceCountX[kGridSize];
extern int32_t sliceCountY[kGridSize];
extern int32_t sliceCountZ[kGridSize];

// Inside points as bits: bit i of insideRows[k][j] is point (i, j, k). Kept by the sampler beside
// the histograms, so the polygoniser finds the mixed cells of a row without reading every point.
extern uint32_t insideRows[kGridSize][kGridSize];

// Half-open range of cell coordinates worth scanning along one axis.
struct CellRange {
    int32_t begin;
    int32_t end;
};
CellRange cellScanRange(const int32_t* sliceCounts);

// Forgets every cached edge vertex (stamp -1); done once by the first rebuild.
void clearEdgeCache();

// Turns the freshly sampled lattice into triangles of `metaballSurface`, whose counts start at 0.
void polygonize();
