// Smooth lattice noise for the procedural pictures: value noise and its fractal sums.
#pragma once

#include <cstdint>

namespace mkdata {

// Value noise in 0..1 at a 3D point; the lattice wraps every `period` cells along x and y when
// period > 0, which makes 2D pictures tileable.
double valueNoise(double x, double y, double z, uint32_t seed, int period = 0);

// Sum of octaves, each at twice the frequency and `gain` times the amplitude; normalised to 0..1.
double fractalNoise(double x, double y, double z, int octaves, double gain, uint32_t seed, int period = 0);

// 1 - |2n - 1| summed over octaves: sharp ridges, useful for nebula filaments and cloud edges.
double ridgedNoise(double x, double y, double z, int octaves, double gain, uint32_t seed, int period = 0);

} // namespace mkdata
