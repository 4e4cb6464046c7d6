// The shared random generator, the table sine and the shaping functions scenes animate with.
#pragma once

#include <cstdint>
#include <numbers>

// The circle constant, for the float formulas the scenes are written in.
inline constexpr float kPi = std::numbers::pi_v<float>;

// The process's one generator state; 0 at start and never seeded from a clock, so every run
// draws the same numbers in the same order.
extern uint32_t randomState;

// Steps the state; 0..32767.
int32_t randomInt();
// Steps the state; state / 2^32 in [0, 1].
float randomFloat();

// sin(2 pi x) from a 2048-entry table with linear interpolation; sinTurns(x + 0.25) is cosine.
float sinTurns(float x);
// sin(x) for x in radians, from the same table.
float sinRadians(float x);
// Cosine ease from 0 to 1 over x in [0, 1]; clamped outside.
float easeCos(float x);
// Ease from 0 to 1 with an oscillation dying out as (1 - x)^2.
float wobbleEase(float x, float frequency);
// x^2 up to 0.5, then the straight line x - 0.25; 0 below 0.
float rampSquared(float x);
// 0 -> 1 -> 0 once per unit of x (negative for negative x).
float triangleWave(float x);
// Trapezoid over a period of 16: rises during [7, 8), 1 over [8, 15), falls during [15, 16).
float patternWindow(float x);
// Unit normal of the triangle (a, b, c): normalised (a - c) x (b - c).
void triangleNormal(const float* a, const float* b, const float* c, float* out);

// In-place unit length; a zero vector stays zero.
void normalise3(float* v);
// out = a x b; out may not alias a or b.
void cross3(const float* a, const float* b, float* out);
// Fills count successive randomFloat values in index order: the scenes' tables of randoms.
void fillRandomTable(float* table, int32_t count);
