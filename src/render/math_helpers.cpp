// The shared random generator, the table sine and the easing and wave functions.
#include "render/math_helpers.h"

#include <cmath>
#include <numbers>

uint32_t randomState = 0;

namespace {
constexpr int kSineTableSize = 2048; // a power of two: indices wrap with AND
float sineTable[kSineTableSize];
bool sineTableFilled = false;

uint32_t stepRandomState() {
    randomState = randomState * 69069u + 1u;
    return randomState;
}
} // namespace

int32_t randomInt() {
    return static_cast<int32_t>(stepRandomState() >> 17);
}

float randomFloat() {
    return static_cast<float>(static_cast<double>(stepRandomState()) / 4294967296.0);
}

float sinTurns(float x) {
    if (!sineTableFilled) {
        for (int i = 0; i < kSineTableSize; ++i) {
            sineTable[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kSineTableSize));
        }
        sineTableFilled = true;
    }
    const float s = x * kSineTableSize;
    // 64 bits so that any time a scene passes truncates without overflow.
    const int64_t i = static_cast<int64_t>(s);
    const float f = s - static_cast<float>(i);
    return f * sineTable[(i + 1) & (kSineTableSize - 1)] + (1.0f - f) * sineTable[i & (kSineTableSize - 1)];
}

float sinRadians(float x) {
    return sinTurns(x * 0.15915494309189535f);
}

float easeCos(float x) {
    if (x < 0.0f) return 0.0f;
    if (x > 1.0f) return 1.0f;
    return static_cast<float>(1.0 - (std::cos(std::numbers::pi * x) * 0.5 + 0.5));
}

float wobbleEase(float x, float frequency) {
    if (x < 0.0f) x = 0.0f;
    if (x > 1.0f) x = 1.0f;
    const float d = (1.0f - x) * (1.0f - x);
    const float e = std::sqrt(x);
    const float phase = x * frequency;
    return static_cast<float>(easeCos(e) + (std::sin(phase - std::numbers::pi / 2.0) + 1.0) * d * 0.25);
}

float rampSquared(float x) {
    if (x < 0.0f) return 0.0f;
    if (x < 0.5f) return x * x;
    return x - 0.25f;
}

float triangleWave(float x) {
    const float a = static_cast<float>(std::fmod(static_cast<double>(x), 1.0));
    return a <= 0.5f ? 2.0f * a : 2.0f * (1.0f - a);
}

float patternWindow(float x) {
    const float a = static_cast<float>(std::fmod(std::fmod(static_cast<double>(x), 16.0) + 16.0, 16.0));
    // a just below 16 can round up to 16.0f as a float; it belongs to the falling unit (giving 0).
    const int unit = static_cast<int>(a);
    if (unit <= 6) return 0.0f;
    if (unit == 7) return a - 7.0f;
    if (unit <= 14) return 1.0f;
    return 16.0f - a;
}

void triangleNormal(const float* a, const float* b, const float* c, float* out) {
    const float u[3] = {a[0] - c[0], a[1] - c[1], a[2] - c[2]};
    const float v[3] = {b[0] - c[0], b[1] - c[1], b[2] - c[2]};
    cross3(u, v, out);
    // A zero-area triangle has no direction: normalise3 leaves (0, 0, 0) rather than NaNs.
    normalise3(out);
}

void normalise3(float* v) {
    const float lengthSquared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (lengthSquared <= 0.0f) return;
    const float inverse = 1.0f / std::sqrt(lengthSquared);
    v[0] *= inverse;
    v[1] *= inverse;
    v[2] *= inverse;
}

void cross3(const float* a, const float* b, float* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void fillRandomTable(float* table, int32_t count) {
    for (int32_t i = 0; i < count; i++)
        table[i] = randomFloat();
}
