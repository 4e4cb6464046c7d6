// Copies of the geodesic sphere with contact darkening, and the sphere chains built from them.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/welded_spheres.h"
#include "render/draw_calls.h"
#include "render/math_helpers.h"
#include "render/matrix_stack.h"

// Starts zero-initialised, so vertexArray is null and the first drawSphereChains call builds the
// mesh instead of drawing it.
GpuMesh sphereChainsMesh = {};

namespace {

// Copies count as touching when their centres are closer than 1.2 x the sum of their radii;
// the darkening then reaches 1.2 x the other copy's radius and fades over the last 0.95 of it.
constexpr float kContactReach = 1.2f;
// Traced through darkenContacts with other radius 1: a surface point 1.25 or more from the other
// centre keeps shade 1, one at 1.2 gets 0.95, one at 0.25 or nearer gets 0.
constexpr float kContactFade = 0.95f;

// The chains are the same in every run, and everything drawn from the generator after them too.
constexpr uint32_t kChainSeed = 0x2B1F2C52u;
constexpr int32_t kChainCount = 16;
// Sizes the stack arrays in drawSphereChains; a chain's count n must stay at or below this.
constexpr int32_t kMaxChainSpheres = 10; // chains hold 4..9
// Chain sphere centres lie on a sphere of this radius in chain space, before the chain matrix
// scales them by kChainScale.
constexpr float kChainOrbit = 7.0f;
constexpr float kChainScale = 20.0f;

// Size of the next sphere; carries over from one chain to the next.
float chainSize = 0.75f;

float distance(const float* a, const float* b) {
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Rewrites the shared geoSphere.shade for copy i alone, so it must run just before that copy is
// drawn or appended. Each touching copy multiplies RGB by its own factor, so several contacts
// compound, while alpha is reset to 1.
void darkenContacts(const float* positions, const float* radii, int32_t count, int32_t i) {
    GeoSphere& s = geoSphere;
    std::fill(s.shade.begin(), s.shade.end(), 1.0f);
    const float* centre = positions + 3 * i;
    for (int32_t j = 0; j < count; ++j) {
        if (j == i) continue;
        const float* other = positions + 3 * j;
        // Touching means centre distance below 1.2 × (ri + rj). For example, radii 0.5 and 0.5
        // with centres 1.1 apart give 1.1 / 1.2 ≈ 0.92 < 1, so the copy is darkened.
        if (distance(centre, other) / kContactReach >= radii[i] + radii[j]) continue;
        for (int32_t k = 0; k < s.vertexCount; ++k) {
            const float* unit = s.positions.data() + 3 * k;
            // The unit vertex scaled by radii[i] about the centre: where this vertex lands on copy
            // i.
            const float onSurface[3] = {centre[0] + radii[i] * unit[0], centre[1] + radii[i] * unit[1],
                                        centre[2] + radii[i] * unit[2]};
            const float f =
                std::clamp(distance(onSurface, other) - kContactReach * radii[j] + kContactFade, 0.0f, 1.0f);
            float* shade = s.shade.data() + 4 * k;
            shade[0] *= f;
            shade[1] *= f;
            shade[2] *= f;
            shade[3] = 1.0f;
        }
    }
}

} // namespace

// Each copy gets a fresh shade, then a pushed modelview with its translation and uniform scale,
// and the pop restores the caller's matrix for the next copy.
void drawSphereInstances(const float* positions, const float* radii, int32_t count) {
    GeoSphere& s = geoSphere;
    for (int32_t i = 0; i < count; ++i) {
        darkenContacts(positions, radii, count, i);
        pushMatrix(modelviewMatrix);
        translateMatrix(modelviewMatrix, positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
        scaleMatrix(modelviewMatrix, radii[i], radii[i], radii[i]);
        // Positions double as normals because the sphere is unit-sized. The per-copy scale is the
        // same on all three axes.
        const VertexInput input{
            s.positions.data(), 3, s.positions.data(), s.shade.data(), 4, s.texCoords.data(), 3, nullptr,
            s.vertexCount};
        drawIndexed(Primitive::Triangles, input, s.triangles.data(), 3 * s.faceCount);
        popMatrix(modelviewMatrix);
    }
}

namespace {
// The chains' spheres, transformed into the bundle's space, with their contact shades: appended
// to the arrays of the one mesh they are uploaded as.
struct ChainArrays {
    std::vector<float> positions, normals, shades, texCoords;
    std::vector<int32_t> triangles;
};

// Bakes each sphere's full transform into its vertices on the CPU so every chain ends up in one
// mesh.
void appendSpheres(ChainArrays& arrays, const float* chainMatrix, const float* positions, const float* radii,
                   int32_t count) {
    GeoSphere& s = geoSphere;
    for (int32_t i = 0; i < count; ++i) {
        darkenContacts(positions, radii, count, i);
        MatrixStack sphere{};
        loadMatrix(sphere, chainMatrix);
        translateMatrix(sphere, positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
        scaleMatrix(sphere, radii[i], radii[i], radii[i]);
        const float* m = topMatrix(sphere);
        float normals[9];
        normalMatrix(m, normals);
        // The vertex count before this sphere's vertices are pushed. The sphere's triangle indices
        // are offset by it so they point at its own vertices in the combined arrays.
        const int32_t first = static_cast<int32_t>(arrays.positions.size() / 3);
        for (int32_t v = 0; v < s.vertexCount; ++v) {
            const float* p = &s.positions[3 * v];
            float n[3];
            for (int axis = 0; axis < 3; ++axis) {
                // Column-major matrix: column c is m[4c..4c+3], and m[12..14] is the translation.
                arrays.positions.push_back(m[axis] * p[0] + m[4 + axis] * p[1] + m[8 + axis] * p[2] +
                                           m[12 + axis]);
                n[axis] = normals[axis] * p[0] + normals[3 + axis] * p[1] + normals[6 + axis] * p[2];
            }
            // The sphere matrix scales by kChainScale × radius, so the transformed normal is
            // generally not unit length.
            normalise3(n);
            arrays.normals.insert(arrays.normals.end(), n, n + 3);
            arrays.shades.insert(arrays.shades.end(), &s.shade[4 * v], &s.shade[4 * v] + 4);
            arrays.texCoords.insert(arrays.texCoords.end(), &s.texCoords[3 * v], &s.texCoords[3 * v] + 3);
        }
        for (int32_t k = 0; k < 3 * s.faceCount; ++k)
            arrays.triangles.push_back(first + s.triangles[k]);
    }
}
} // namespace

void drawSphereChains() {
    if (sphereChainsMesh.vertexArray) {
        drawGpuMesh(sphereChainsMesh);
        return;
    }
    // Reseeding makes every build identical, and it also fixes the sequence later users of the
    // generator see.
    randomState = kChainSeed;
    float positions[3 * kMaxChainSpheres];
    float radii[kMaxChainSpheres];
    ChainArrays arrays;
    for (int32_t chain = 0; chain < kChainCount; ++chain) {
        const int32_t n = int32_t(randomFloat() * 6.0f + 4.0f);
        float azimuth = 0.0f; // turns
        // Polar 0.5 half turns puts the chain's first sphere on the equator (y = 0).
        float polar = 0.5f;   // half turns
        for (int32_t k = 0; k < n; ++k) {
            const float fx = randomFloat() - 0.5f;
            const float fy = randomFloat() - 0.5f;
            const float g = 1.0f / std::sqrt(fx * fx + fy * fy);
            // The radius uses chainSize before it is redrawn at the end of the step, so sphere k's
            // radius and its step share one size. For example, 0.75 gives radius 0.45 and at most
            // 0.0375 turn of azimuth.
            radii[k] = 0.6f * chainSize;
            // (fx, fy) × g is a unit direction, so each step walks a fixed arc scaled by
            // chainSize.
            azimuth = azimuth + chainSize * fx * g * 0.05f;
            polar = polar + chainSize * fy * g * 0.03f;
            positions[3 * k] = kChainOrbit * std::sin(kPi * polar) * std::sin(2.0f * kPi * azimuth);
            positions[3 * k + 1] = kChainOrbit * std::cos(kPi * polar);
            positions[3 * k + 2] = kChainOrbit * std::sin(kPi * polar) * std::cos(2.0f * kPi * azimuth);
            chainSize = randomFloat() * 0.5f + 0.5f;
        }
        MatrixStack chainMatrix{};
        loadIdentity(chainMatrix);
        // Three random rotations about fixed axes, with angles of (r − 0.5) × 360 degrees, orient
        // each chain independently.
        rotateMatrix(chainMatrix, (randomFloat() - 0.5f) * 360.0f, 1.0f, -1.0f, 0.0f);
        rotateMatrix(chainMatrix, (randomFloat() - 0.5f) * 360.0f, 0.0f, 0.0f, 1.0f);
        rotateMatrix(chainMatrix, (randomFloat() - 0.5f) * 360.0f, 0.0f, -1.0f, 1.0f);
        // Two axes mirrored at a time: a half turn, so the triangles keep their winding.
        static constexpr float kMirrors[4][3] = {{1, 1, 1}, {-1, -1, 1}, {1, -1, -1}, {-1, 1, -1}};
        // Chains 0, 4, 8 and 12 stay unmirrored; the rest cycle through the three half-turn
        // mirrors.
        const float* mirror = kMirrors[chain % 4];
        scaleMatrix(chainMatrix, kChainScale * mirror[0], kChainScale * mirror[1], kChainScale * mirror[2]);
        appendSpheres(arrays, topMatrix(chainMatrix), positions, radii, n);
    }
    const VertexInput input{arrays.positions.data(),
                            3,
                            arrays.normals.data(),
                            arrays.shades.data(),
                            4,
                            arrays.texCoords.data(),
                            3,
                            nullptr,
                            static_cast<int32_t>(arrays.positions.size() / 3)};
    // The stored mesh is what the check at the top of this function finds on later calls.
    sphereChainsMesh = uploadMesh(Primitive::Triangles, input, arrays.triangles.data(),
                                  static_cast<int32_t>(arrays.triangles.size()));
}
