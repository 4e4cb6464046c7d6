// The generator's own seeded random numbers: the same sequence on every machine and build.
#pragma once

#include <cstdint>

namespace mkdata {

// xorshift32 stepped by a multiply-free recurrence; each generator instance owns its state.
struct Prng {
    uint32_t state;
};

inline Prng makePrng(uint32_t seed) {
    return Prng{seed ? seed : 0x9E3779B9u};
}

inline uint32_t nextBits(Prng& rng) {
    uint32_t x = rng.state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rng.state = x;
    return x;
}

// Uniform in [0, 1).
inline double nextUnit(Prng& rng) {
    return double(nextBits(rng) >> 8) * (1.0 / 16777216.0);
}
// Uniform in [-1, 1).
inline double nextSigned(Prng& rng) {
    return nextUnit(rng) * 2.0 - 1.0;
}

// Integer hash for lattice noise: the same corner always gives the same value.
inline uint32_t hashCorner(int32_t x, int32_t y, int32_t z, uint32_t seed) {
    uint32_t h = seed ^ 0x811C9DC5u;
    h = (h ^ uint32_t(x)) * 0x01000193u;
    h = (h ^ uint32_t(y)) * 0x01000193u;
    h = (h ^ uint32_t(z)) * 0x01000193u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

} // namespace mkdata
