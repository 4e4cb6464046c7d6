// Integer lattice value noise with a permutation shuffled from the shared generator.
#include "geometry/noise_spheres.h"

#include "render/math_helpers.h"

LatticeNoiseTable latticeNoiseTable = {};

namespace {

constexpr int32_t kTableMask = 1023;
constexpr int kFractionBits = 10;
constexpr int32_t kOne = 1 << kFractionBits;

void shufflePermutation() {
    int32_t* p = latticeNoiseTable.permutation;
    for (int32_t i = 0; i <= kTableMask; ++i)
        p[i] = i;
    for (int32_t i = 0; i <= kTableMask; ++i) {
        const int32_t j = randomInt() & kTableMask;
        const int32_t swapped = p[i];
        p[i] = p[j];
        p[j] = swapped;
    }
    latticeNoiseTable.built = true;
}

// smoothstep(f) = 3f^2 - 2f^3 in 1/1024 units, for f in 1/1024 units.
int32_t fade(int32_t f) {
    return ((3 * kOne / 2 - f) * f * f) >> 19;
}

} // namespace

int32_t latticeNoise(int32_t x, int32_t y, int32_t z) {
    if (!latticeNoiseTable.built) shufflePermutation();
    const int32_t* p = latticeNoiseTable.permutation;

    // Arithmetic shifts, so negative coordinates floor into the cell below.
    const int32_t ix = x >> kFractionBits, iy = y >> kFractionBits, iz = z >> kFractionBits;
    const int32_t sx = fade(x & kTableMask), sy = fade(y & kTableMask), sz = fade(z & kTableMask);

    auto corner = [&](int32_t a, int32_t b, int32_t c) {
        return p[(ix + a + p[(iy + b + p[(iz + c) & kTableMask]) & kTableMask]) & kTableMask];
    };
    auto alongX = [&](int32_t b, int32_t c) { return (kOne - sx) * corner(0, b, c) + sx * corner(1, b, c); };
    auto alongY = [&](int32_t c) { return (alongX(0, c) * (kOne - sy) + alongX(1, c) * sy) >> 15; };
    return (alongY(0) * (kOne - sz) + alongY(1) * sz) >> 15;
}
