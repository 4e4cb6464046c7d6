// Column landscapes: lattice noise, the noise planet, the hollow planet and the column tunnel.
// Defined in lattice_noise.cpp, noise_planets.cpp and column_tunnel.cpp.
#pragma once

#include <cstdint>

#include "render/draw_calls.h"
#include "render/render_flags.h"

// 3D value noise on an integer lattice; coordinates carry 10 fraction bits (a cell is 1024
// units). Returns 0..1023. The first call shuffles the permutation with randomInt, so the
// noise depends on how far the shared generator has run by then.
int32_t latticeNoise(int32_t x, int32_t y, int32_t z);

// The permutation behind latticeNoise; `built` is false until the first call shuffles it.
struct LatticeNoiseTable {
    int32_t permutation[1024];
    bool built;
};
extern LatticeNoiseTable latticeNoiseTable;

// The geometry of a column landscape: 8 vertices and 5 quads (20 indices) per cell, base
// corners 0-3 and top corners 4-7. Vertex colours are grey (r = g = b), texture coordinates
// (0.5, v, 0) look a height up in a vertical colour ramp.
struct ColumnCells {
    float* positions; // capacity x 8 x (x, y, z)
    float* colours;   // capacity x 8 x (r, g, b)
    float* texCoords; // capacity x 8 x (s, t, r)
    int32_t* indices; // capacity x 20
    int32_t capacity;
    int32_t cellCount; // cells filled and drawn
};
extern ColumnCells noisePlanetCells;  // 16384 cells of room, 10861 built
extern ColumnCells hollowPlanetCells; // 4096 cells of room, 2817 built
extern ColumnCells columnTunnelCells; // 1024 cells, all drawn

// The planets' buffers; empty (no vertex array) until their first call builds them.
extern GpuMesh noisePlanetMesh;
extern GpuMesh hollowPlanetMesh;

// Columns standing outward on a sphere, radii 70..120, heights from four octaves of noise with
// a flattened, raised south pole. The first call builds and uploads without drawing; later
// calls draw. The caller sets state, the ramp texture on unit 0 and the transform.
void drawNoisePlanet();
// Columns hanging inward from a sphere of radius 128; built and drawn like drawNoisePlanet.
void drawHollowPlanet();
// A tunnel of 32 x 32 columns pointing in from a cylinder of radius 60 along z 0..192, heights
// swirling with t (patterns). Rebuilt for t when flags holds METABALL_REBUILD; drawn every call.
void drawColumnTunnel(float t, RenderFlags flags);
// The tunnel's first call draws 3000 values from the shared generator before anything else; this
// draws them ahead of it, once, for callers that keep the generator's order.
void advanceColumnTunnelGenerator();

// Cells of ring `ring` (0 at the +y pole) on a planet of `rings` rings: 4 at the pole, rings + 4
// at the equator.
int32_t planetRingCellCount(int32_t rings, int32_t ring);

// The parts of the above, for the start-up sequence and measurements: fill the cell arrays
// without touching GL or the random generator beyond latticeNoise's first shuffle.
void fillNoisePlanet();
void fillHollowPlanet();
void fillColumnTunnel(float t);
