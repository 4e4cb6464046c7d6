// Value noise on an integer lattice with a quintic fade, hashed corners and optional wrapping.
#include "noise.h"

#include <cmath>

#include "prng.h"

namespace mkdata {

static double fade(double t) {
    // 6t^5 - 15t^4 + 10t^3: 0 at t = 0 and 1 at t = 1 with flat slope and curvature there, so cell
    // borders show no crease; t = 0.5 gives 0.5.
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

static double corner(int32_t x, int32_t y, int32_t z, uint32_t seed, int period) {
    if (period > 0) {
        // Wraps negatives too: x = -1 with period 4 gives 3. z never wraps.
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
    }
    // Top 24 bits over 2^24 - 1, so the value spans 0..1 inclusive.
    return double(hashCorner(x, y, z, seed) >> 8) * (1.0 / 16777215.0);
}

double valueNoise(double x, double y, double z, uint32_t seed, int period) {
    double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    int32_t ix = int32_t(fx), iy = int32_t(fy), iz = int32_t(fz);
    double tx = fade(x - fx), ty = fade(y - fy), tz = fade(z - fz);
    double v[2][2][2];
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            for (int c = 0; c < 2; ++c)
                v[a][b][c] = corner(ix + a, iy + b, iz + c, seed, period);
    double z0 = (v[0][0][0] + (v[1][0][0] - v[0][0][0]) * tx) * (1.0 - ty) +
                (v[0][1][0] + (v[1][1][0] - v[0][1][0]) * tx) * ty;
    double z1 = (v[0][0][1] + (v[1][0][1] - v[0][0][1]) * tx) * (1.0 - ty) +
                (v[0][1][1] + (v[1][1][1] - v[0][1][1]) * tx) * ty;
    return z0 + (z1 - z0) * tz;
}

double fractalNoise(double x, double y, double z, int octaves, double gain, uint32_t seed, int period) {
    double sum = 0.0, amplitude = 1.0, total = 0.0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed; the period doubles with the frequency so the wrap stays
        // at the same picture size.
        sum += amplitude * valueNoise(x, y, z, seed + uint32_t(o) * 7919u, period);
        total += amplitude;
        amplitude *= gain;
        x *= 2.0;
        y *= 2.0;
        z *= 2.0;
        if (period > 0) period *= 2;
    }
    // Dividing by the summed amplitudes keeps the result in 0..1; octaves must be at least 1, or
    // total stays 0.
    return sum / total;
}

double ridgedNoise(double x, double y, double z, int octaves, double gain, uint32_t seed, int period) {
    double sum = 0.0, amplitude = 1.0, total = 0.0;
    for (int o = 0; o < octaves; ++o) {
        double n = valueNoise(x, y, z, seed + uint32_t(o) * 104729u, period);
        // n = 0.5 gives a ridge of 1, n = 0 or 1 gives 0; n = 0.75 gives r = 0.5, squared to 0.25.
        double r = 1.0 - std::fabs(2.0 * n - 1.0);
        sum += amplitude * r * r;
        total += amplitude;
        amplitude *= gain;
        x *= 2.0;
        y *= 2.0;
        z *= 2.0;
        if (period > 0) period *= 2;
    }
    return sum / total;
}

} // namespace mkdata
