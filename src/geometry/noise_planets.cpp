// The noise planet and the hollow planet: columns on a sphere, heights from lattice noise.
#include <algorithm>
#include <cmath>

#include "geometry/column_cells.h"
#include "geometry/noise_spheres.h"
#include "render/math_helpers.h"

namespace {

// Room for the cells each planet builds (10861 and 2817), rounded up to a power of two.
constexpr int32_t kNoisePlanetCapacity = 16384;
constexpr int32_t kHollowPlanetCapacity = 4096;
// Values drawn from the shared generator and thrown away before a planet is built, so that the
// noise permutation (shuffled on first use) comes from the same stretch of the sequence every run.
constexpr int kDiscardedDraws = 3000;

float noisePlanetPositions[kNoisePlanetCapacity * 24];
float noisePlanetColours[kNoisePlanetCapacity * 24];
float noisePlanetTexCoords[kNoisePlanetCapacity * 24];
int32_t noisePlanetIndices[kNoisePlanetCapacity * 20];
float hollowPlanetPositions[kHollowPlanetCapacity * 24];
float hollowPlanetColours[kHollowPlanetCapacity * 24];
float hollowPlanetTexCoords[kHollowPlanetCapacity * 24];
int32_t hollowPlanetIndices[kHollowPlanetCapacity * 20];

// One octave: noise at (x * scale + offset) per axis, the unit sphere mapped into lattice units.
struct NoiseOctave {
    float scale[3];
    float offset[3];
};

struct PlanetShape {
    int32_t rings;          // R: rings from pole to pole, the last two left open
    NoiseOctave octaves[4]; // weighted 4, 2, 1, 1
    float divisor;
    bool hollow; // hanging inward from radius 128, plain noise heights, harder shading
};

constexpr PlanetShape kNoisePlanet = {
    128,
    {{{67 * 48, 55 * 48, 47 * 48}, {105, -2771, 471}},
     {{41 * 96, 75 * 96, 60 * 96}, {573, -489, -281}},
     {{56 * 144, 66 * 144, 98 * 144}, {-417, 182, 312}},
     {{81 * 192, 85 * 192, 81 * 192}, {187, -712, -692}}},
    8000.0f,
    false,
};

constexpr PlanetShape kHollowPlanet = {
    64,
    {{{67 * 24, 46 * 24, 47 * 24}, {1058, -2771, 471}},
     {{41 * 48, 75 * 48, 60 * 48}, {573, -489, -281}},
     {{56 * 96, 66 * 96, 98 * 96}, {-417, 182, 312}},
     {{81 * 96, 85 * 96, 81 * 96}, {187, -712, -692}}},
    6000.0f,
    true,
};

// Outer planet: heights up to 120 over a core of 70; columns start 10 below the lowest neighbour.
constexpr float kPlanetTopBase = 80.0f;
constexpr float kPlanetBaseBase = 70.0f;
constexpr float kPlanetHeightScale = 40.0f;
constexpr float kPlanetDarkness = 4.0f;
// Hollow planet: columns hang from the shell down to 20 from the centre.
constexpr float kHollowShellRadius = 128.0f;
constexpr float kHollowHeightScale = 108.0f;
constexpr float kHollowDarkness = 8.0f;

// Point on the unit sphere, polar angle from +y and azimuth both in turns.
void spherePoint(float polar, float azimuth, float* out) {
    const float s = sinTurns(polar);
    out[0] = s * sinTurns(azimuth);
    out[1] = sinTurns(polar + 0.25f);
    out[2] = s * sinTurns(azimuth + 0.25f);
}

float noiseHeight(const PlanetShape& shape, const float* p) {
    int32_t n[4];
    for (int o = 0; o < 4; ++o) {
        const NoiseOctave& octave = shape.octaves[o];
        n[o] = latticeNoise(int32_t(p[0] * octave.scale[0] + octave.offset[0]),
                            int32_t(p[1] * octave.scale[1] + octave.offset[1]),
                            int32_t(p[2] * octave.scale[2] + octave.offset[2]));
    }
    return float(4 * n[0] + 2 * n[1] + n[2] + n[3]) / shape.divisor;
}

// The outer planet's height before the shoreline ramp: a calm south polar sea ringed by a raised rim.
float planetRawHeight(const PlanetShape& shape, const float* p) {
    float h = noiseHeight(shape, p);
    if (shape.hollow) return h;
    const float flatten = std::max(0.0f, 10.0f * (-p[1] - 0.9f));
    h = h * (1.0f - flatten) + 0.5f * flatten;
    if (p[1] < 0.0f) {
        const float r = std::sqrt(p[0] * p[0] + p[2] * p[2]);
        h = (h - std::max(0.0f, 0.4f - 4.0f * r)) + std::max(0.0f, 0.3f - 0.8f * r);
    }
    return h;
}

// Low land rises slowly, high land fast, with a step of 0.05 at the shoreline h = 0.5.
float shorelineRamp(float h) {
    if (h < 0.5f) {
        const float low = 2.0f * h;
        return std::clamp(low * low * 0.5f - 0.025f, 0.0f, 1.0f);
    }
    const float high = 3.0f * (h - 0.5f);
    return std::clamp(high * high * 0.5f + 0.525f, 0.0f, 1.0f);
}

void fillPlanet(const PlanetShape& shape, ColumnCells& cells) {
    const int32_t rings = shape.rings;
    const float ringStep = 1.0f / float(2 * rings); // pi / R in turns
    int32_t cell = 0;
    for (int32_t j = 0; j <= rings - 3; ++j) {
        const int32_t count = planetRingCellCount(rings, j);
        const float polar0 = float(j) * ringStep;
        const float polar1 = float(j + 1) * ringStep;
        const float polarCentre = (float(j) + 0.5f) * ringStep;
        const float width = 1.0f / float(count);
        for (int32_t k = 0; k < count; ++k) {
            const float azimuth0 = float(k) * width;
            const float azimuth1 = float(k + 1) * width;
            const float azimuthCentre = (float(k) + 0.5f) * width;

            float directions[4][3];
            spherePoint(polar0, azimuth0, directions[0]);
            spherePoint(polar0, azimuth1, directions[1]);
            spherePoint(polar1, azimuth1, directions[2]);
            spherePoint(polar1, azimuth0, directions[3]);

            // Own height at the centre; neighbours in the middle of the adjoining cells.
            float p[3];
            spherePoint(polarCentre, azimuthCentre, p);
            const float own = planetRawHeight(shape, p);
            spherePoint(polarCentre, azimuthCentre - width, p);
            const float previousColumn = planetRawHeight(shape, p);
            spherePoint(polarCentre, azimuthCentre + width, p);
            const float nextColumn = planetRawHeight(shape, p);
            spherePoint(polarCentre - ringStep, azimuthCentre, p);
            const float previousRing = planetRawHeight(shape, p);
            spherePoint(polarCentre + ringStep, azimuthCentre, p);
            const float nextRing = planetRawHeight(shape, p);

            float height, baseRadius, topRadius, darkness, baseV, topV;
            if (shape.hollow) {
                height = own;
                baseRadius = kHollowShellRadius;
                topRadius = kHollowShellRadius - kHollowHeightScale * height;
                darkness = kHollowDarkness;
                baseV = 1.0f;
                topV = std::clamp(1.0f - height, 0.01f, 0.99f);
            } else {
                height = shorelineRamp(own);
                const float lowest = std::min({previousColumn, nextColumn, previousRing, nextRing});
                baseRadius = kPlanetBaseBase + kPlanetHeightScale * lowest;
                topRadius = kPlanetTopBase + kPlanetHeightScale * height;
                darkness = kPlanetDarkness;
                baseV = topV = 1.0f - height;
            }

            float base[4][3], top[4][3];
            for (int corner = 0; corner < 4; ++corner) {
                for (int axis = 0; axis < 3; ++axis) {
                    base[corner][axis] = directions[corner][axis] * baseRadius;
                    top[corner][axis] = directions[corner][axis] * topRadius;
                }
            }
            float shades[4];
            shadeColumnTops(darkness, height, previousColumn, nextColumn, previousRing, nextRing, shades);
            setColumnCell(cells, cell, base, top, shades, baseV, topV);
            ++cell;
        }
    }
    cells.cellCount = cell;
}

// First call: advance the generator, fill the cells and upload them; later calls draw them.
void drawPlanet(const PlanetShape& shape, ColumnCells& cells, GpuMesh& mesh) {
    if (mesh.vertexArray) {
        drawGpuMesh(mesh);
        return;
    }
    for (int i = 0; i < kDiscardedDraws; ++i)
        randomFloat();
    fillPlanet(shape, cells);
    mesh = uploadColumnCells(cells);
}

} // namespace

ColumnCells noisePlanetCells = {noisePlanetPositions, noisePlanetColours,   noisePlanetTexCoords,
                                noisePlanetIndices,   kNoisePlanetCapacity, 0};
ColumnCells hollowPlanetCells = {hollowPlanetPositions, hollowPlanetColours,   hollowPlanetTexCoords,
                                 hollowPlanetIndices,   kHollowPlanetCapacity, 0};
GpuMesh noisePlanetMesh = {};
GpuMesh hollowPlanetMesh = {};

int32_t planetRingCellCount(int32_t rings, int32_t ring) {
    return int32_t(float(rings) * sinTurns(float(ring) / float(2 * rings)) + 4.0f);
}

void fillNoisePlanet() {
    fillPlanet(kNoisePlanet, noisePlanetCells);
}
void fillHollowPlanet() {
    fillPlanet(kHollowPlanet, hollowPlanetCells);
}
void drawNoisePlanet() {
    drawPlanet(kNoisePlanet, noisePlanetCells, noisePlanetMesh);
}
void drawHollowPlanet() {
    drawPlanet(kHollowPlanet, hollowPlanetCells, hollowPlanetMesh);
}
