// The column tunnel: 32 rings of 32 columns pointing in from a cylinder, swirling with the music.
#include <algorithm>
#include <cmath>

#include "geometry/column_cells.h"
#include "geometry/noise_spheres.h"
#include "render/math_helpers.h"

namespace {

constexpr int32_t kTunnelRings = 32;
constexpr int32_t kTunnelColumns = 32;
constexpr int32_t kTunnelCells = kTunnelRings * kTunnelColumns;
constexpr float kTunnelRadius = 60.0f; // the cylinder the columns stand on
constexpr float kColumnReach = 30.0f;  // how far a column of height 1 reaches in
constexpr float kRingLength = 6.0f;    // along z
constexpr float kRingParameterStep = 0.1f;
constexpr float kTunnelDarkness = 4.0f;
// See noise_planets.cpp: the generator advances by the same amount before every landscape.
constexpr int kDiscardedDraws = 3000;
constexpr float kTwoPi = 2.0f * kPi;

float tunnelPositions[kTunnelCells * 24];
float tunnelColours[kTunnelCells * 24];
float tunnelTexCoords[kTunnelCells * 24];
int32_t tunnelIndices[kTunnelCells * 20];
bool generatorAdvanced = false;

// The tunnel's swirl divides by 2 pi where the shared sinRadians multiplies by its reciprocal: the
// two can land on neighbouring table entries, and the tunnel keeps the division it was made with.
float swirlSin(float x) {
    return sinTurns(x / kTwoPi);
}

// The heights of one moment: a beat pulse until pattern 8, the swirl fading in over the first
// four patterns, and steady growth from pattern 8 on.
struct TunnelMoment {
    float t;
    float pulse;  // I
    float swirl;  // D
    float growth; // G
};

TunnelMoment tunnelMoment(float t) {
    TunnelMoment m{t, 1.0f, std::clamp(t / 4.0f, 0.0f, 1.0f), t >= 8.0f ? 0.75f * (t - 8.0f) : 0.0f};
    if (t < 8.0f) {
        const float beat = sinTurns(16.0f * t + 0.25f) * 0.5f + 0.5f; // cos(32 pi t)
        m.pulse = 1.0f + 0.1f * std::pow(1.0f + 0.25f * std::pow(beat, 10.0f), 4.0f);
    }
    return m;
}

// Column height at angle phi (radians) and ring parameter e.
float tunnelHeight(const TunnelMoment& m, float phi, float e) {
    const float w = swirlSin(swirlSin(25.0f * m.t + 4.0f * e) + 3.0f * phi - 16.0f * m.t);
    return m.pulse * (m.swirl * (0.45f * w + 0.5f) + (1.0f - m.swirl) + m.growth);
}

} // namespace

ColumnCells columnTunnelCells = {tunnelPositions, tunnelColours, tunnelTexCoords,
                                 tunnelIndices,   kTunnelCells,  kTunnelCells};

void fillColumnTunnel(float t) {
    const TunnelMoment m = tunnelMoment(t);
    const float columnWidth = kTwoPi / float(kTunnelColumns);
    int32_t cell = 0;
    for (int32_t ring = 0; ring < kTunnelRings; ++ring) {
        const float z0 = kRingLength * float(ring);
        const float z1 = kRingLength * float(ring + 1);
        const float e = (float(ring) + 0.5f) * kRingParameterStep;
        for (int32_t column = 0; column < kTunnelColumns; ++column) {
            const float phiCentre = (float(column) + 0.5f) * columnWidth;
            const float own = tunnelHeight(m, phiCentre, e);
            const float previousColumn = tunnelHeight(m, phiCentre - columnWidth, e);
            const float nextColumn = tunnelHeight(m, phiCentre + columnWidth, e);
            const float previousRing = tunnelHeight(m, phiCentre, e - kRingParameterStep);
            const float nextRing = tunnelHeight(m, phiCentre, e + kRingParameterStep);
            const float reach = kTunnelRadius - kColumnReach * own;

            const float turns0 = float(column) / float(kTunnelColumns);
            const float turns1 = float(column + 1) / float(kTunnelColumns);
            const float ray[4][2] = {{sinTurns(turns0), sinTurns(turns0 + 0.25f)},
                                     {sinTurns(turns1), sinTurns(turns1 + 0.25f)},
                                     {sinTurns(turns1), sinTurns(turns1 + 0.25f)},
                                     {sinTurns(turns0), sinTurns(turns0 + 0.25f)}};
            const float z[4] = {z0, z0, z1, z1};
            float base[4][3], top[4][3];
            for (int corner = 0; corner < 4; ++corner) {
                base[corner][0] = kTunnelRadius * ray[corner][0];
                base[corner][1] = kTunnelRadius * ray[corner][1];
                base[corner][2] = z[corner];
                top[corner][0] = reach * ray[corner][0];
                top[corner][1] = reach * ray[corner][1];
                top[corner][2] = z[corner];
            }
            float shades[4];
            shadeColumnTops(kTunnelDarkness, own, previousColumn, nextColumn, previousRing, nextRing, shades);
            setColumnCell(columnTunnelCells, cell, base, top, shades, 1.0f - own, 1.0f - own);
            ++cell;
        }
    }
}

void advanceColumnTunnelGenerator() {
    if (generatorAdvanced) return;
    for (int i = 0; i < kDiscardedDraws; ++i)
        randomFloat();
    generatorAdvanced = true;
}

void drawColumnTunnel(float t, RenderFlags flags) {
    advanceColumnTunnelGenerator();
    if ((flags & METABALL_REBUILD) != 0) fillColumnTunnel(t);
    drawColumnCells(columnTunnelCells);
}
