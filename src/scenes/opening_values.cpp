// The opening's per-frame values as plain functions of time: no GL, so tests can check them by numbers.
#include "scenes/opening_values.h"

#include <algorithm>
#include <cmath>

#include "geometry/edit_mesh.h"
#include "render/math_helpers.h"

namespace {
// 1 / (2 pi): sinTurns of a bracket times this is the sine of the bracket in radians.
constexpr float kTurnsPerRadian = 0.15915494309189535f;

// A random of the table mapped to -1..1; the table repeats every kOpeningRandomCount entries.
float signedRandom(const float* randoms, int32_t k) {
    return 2.0f * (randoms[k % kOpeningRandomCount] - 0.5f);
}

// Pushes u away from 0 and squares it: |result| is at least 64 * 0.05^2 = 0.16 and at most
// 64 * 1.05^2, so the stream leaves a thin empty core around the camera's path.
float spread(float u) {
    return u < 0.0f ? -64.0f * (u - 0.05f) * (u - 0.05f) : 64.0f * (u + 0.05f) * (u + 0.05f);
}

// The fully grown object is the largest this scene builds: 6 + 4 x 19 quads on 84 corners, 164
// triangles, 2 624 after two subdivisions. A subdivision asks for room for three new corners per
// triangle on top of the corners it has.
constexpr int32_t kMaxQuads = 82;
constexpr int32_t kMaxCorners = 84;
constexpr int32_t kMaxTriangles = 2 * kMaxQuads * 16;
constexpr int32_t kMaxPositions = kMaxCorners + 3 * 2 * kMaxQuads + 3 * 2 * kMaxQuads * 4;

// The operations swap each array with its spare as they go, and how often depends on how many rows
// run: both halves get the worst case at once, so that no later frame has to grow one.
void reserveLargestObject(EditMesh* mesh) {
    mesh->quads.reserve(kMaxQuads);
    mesh->spareQuads.reserve(kMaxQuads);
    mesh->positions.reserve(kMaxPositions);
    mesh->sparePositions.reserve(kMaxPositions);
    mesh->normals.reserve(kMaxPositions);
    mesh->triangles.reserve(kMaxTriangles);
    mesh->spareTriangles.reserve(kMaxTriangles);
}

// u * |u|: keeps the sign, gathers the puffs towards the cloud's middle.
float signedSquare(float u) {
    return u * std::fabs(u);
}
} // namespace

OpeningFrame openingFrameAt(float t) {
    OpeningFrame frame{};
    frame.fadeIn = std::clamp(2.0f * t, 0.0f, 1.0f);
    frame.glow = easeCos(2.0f * (t - 1.5f));
    frame.wobble = wobbleEase(4.0f * (t - 2.0f), 32.0f);
    frame.cloudZ = std::min(32.0f * t - 112.0f, 0.0f);
    frame.camSwing = easeCos(t / 2.0f);
    frame.growth = 4.0f * easeCos(2.0f * (2.0f - t));

    // Half way around the origin: from (0, 0, -1) looking along +z to (0, 0, 1) looking back.
    Camera camera = defaultCamera(1.0f);
    const float swing = std::sin(kPi * frame.camSwing);
    camera.eyeX = swing;
    camera.eyeY = swing;
    camera.eyeZ = 2.0f * frame.camSwing - 1.0f;
    camera.targetX = camera.targetY = camera.targetZ = 0.0f;
    camera.upX = 0.0f, camera.upY = 1.0f, camera.upZ = 0.0f;
    camera.fov = 30.0f + 50.0f * easeCos(2.0f * (1.75f - t));
    camera.roll = 30.0f * std::sin(kPi * t - kPi / 2.0f);
    frame.camera = camera;

    frame.objectZ = 10.0f * (1.1f - t);
    frame.objectSpin = 15.0f * std::sin(kPi * t);
    const float tumbleTime = std::max(t - 1.25f, 0.0f);
    frame.objectTumble = 180.0f * tumbleTime * tumbleTime;

    frame.discAngle = -120.0f * t;
    frame.discHalfSize = 26.0f * frame.glow;
    frame.discZ = frame.cloudZ - 8.0f;
    frame.puffSize = 2.0f * frame.glow;
    return frame;
}

void computeFlarePositions(const float* randoms, float t, float* positions) {
    for (int32_t i = 0; i < kFlareCount; i++) {
        float* p = positions + 3 * i;
        p[0] = spread(signedRandom(randoms, i));
        p[1] = spread(signedRandom(randoms, i + 153));
        // i / 32 in floating point: the flares follow each other evenly, 1/32 unit apart.
        p[2] = std::fmod(32.0f * t + static_cast<float>(i) / 32.0f, 128.0f) - 64.0f;
    }
}

void computePuffPositions(const float* randoms, float t, float wobble, float cloudZ, float* positions) {
    for (int32_t i = 0; i < kPuffCount; i++) {
        const float a = signedRandom(randoms, i);
        const float b = signedRandom(randoms, i + 425);
        const float c = signedRandom(randoms, i + 377);
        const float fi = static_cast<float>(i);
        float* p = positions + 3 * i;
        p[0] = wobble * (sinTurns((3.2272f * t + 2.418f * fi) * kTurnsPerRadian) + 4.0f * signedSquare(a));
        p[1] = wobble * (sinTurns((4.042f * fi + 2.1464f * t) * kTurnsPerRadian) + 4.0f * signedSquare(b));
        p[2] = wobble * (sinTurns((3.382f * fi + 5.5328f * t) * kTurnsPerRadian) + 4.0f * signedSquare(c)) +
               cloudZ;
    }
}

void extrudeOpeningObject(EditMesh* mesh, float growth) {
    for (const OpeningExtrusion& row : openingExtrusions) {
        if (growth < row.threshold) continue;
        extrudeQuads(mesh, easeCos(growth - row.threshold), row.height, row.taper, row.generationMask,
                     row.sideMask, row.tagMask, row.newTag);
    }
}

EditMesh* rebuildOpeningObject(EditMesh* previous, float growth) {
    freeEditMesh(previous);
    EditMesh* mesh = createEditCube(1.0f);
    reserveLargestObject(mesh);
    extrudeOpeningObject(mesh, growth);
    triangulateQuads(mesh);
    subdivideTriangles(mesh);
    subdivideTriangles(mesh);
    smoothVertices(mesh);
    computeEditNormals(mesh);
    return mesh;
}
