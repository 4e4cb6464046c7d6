// Batches of boxes standing along given directions, built on scratch memory each call.
#include <algorithm>
#include <cmath>

#include "geometry/scratch.h"
#include "geometry/welded_spheres.h"
#include "render/draw_calls.h"
#include "render/math_helpers.h"

namespace {

constexpr int32_t kBoxVertices = 24; // six quads, unshared so each face keeps its own normal

float lengthSquared(const float* v) {
    return v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
}

void fillBox(const float* p, const float* d, const float* size, float* positions, float* normals,
             float* colours) {
    const float xAxis[3] = {1.0f, 0.0f, 0.0f};
    float u[3], v[3];
    cross3(d, xAxis, u);
    // A box along x has no side from that cross: y gives it one.
    if (lengthSquared(u) <= 1e-12f * lengthSquared(d)) {
        const float yAxis[3] = {0.0f, 1.0f, 0.0f};
        cross3(d, yAxis, u);
    }
    normalise3(u);
    cross3(u, d, v);
    normalise3(v);
    const float sx = size[0], sy = size[1], sz = size[2];
    float corners[8][3]; // A, B, G, H at the base, then A', B', G', H' at the far end
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int c = 0; c < 4; ++c) {
        for (int axis = 0; axis < 3; ++axis) {
            corners[c][axis] = p[axis] + signs[c][0] * sx * u[axis] + signs[c][1] * sz * v[axis];
            corners[c + 4][axis] = corners[c][axis] + 2.0f * sy * d[axis];
        }
    }
    enum { A, B, G, H, A2, B2, G2, H2 };
    const int quads[6][4] = {{A, B, G, H},   {H2, G2, B2, A2}, {A, A2, B2, B},
                             {B, B2, G2, G}, {G, G2, H2, H},   {H, H2, A2, A}};
    const float faceNormals[6][3] = {{-d[0], -d[1], -d[2]}, {d[0], d[1], d[2]}, {-v[0], -v[1], -v[2]},
                                     {u[0], u[1], u[2]},    {v[0], v[1], v[2]}, {-u[0], -u[1], -u[2]}};
    const float glow = std::clamp(2.0f * sy, 0.0f, 1.0f);
    for (int face = 0; face < 6; ++face) {
        for (int k = 0; k < 4; ++k) {
            const int corner = quads[face][k];
            const int vertex = 4 * face + k;
            const bool tip = corner >= A2;
            for (int axis = 0; axis < 3; ++axis) {
                positions[3 * vertex + axis] = corners[corner][axis];
                normals[3 * vertex + axis] = faceNormals[face][axis];
            }
            colours[3 * vertex] = tip ? glow : 0.0f;
            colours[3 * vertex + 1] = tip ? 0.666f * glow : 0.0f;
            colours[3 * vertex + 2] = 0.0f;
        }
    }
}

} // namespace

void drawOrientedBoxes(const float* positions, float* directions, int32_t count, const float* sizes,
                       int32_t normalizeDirections, RenderFlags renderFlags) {
    const size_t floatsPerBox = kBoxVertices * 3;
    float* boxPositions = static_cast<float*>(scratchAlloc(sizeof(float) * floatsPerBox * count));
    float* boxNormals = static_cast<float*>(scratchAlloc(sizeof(float) * floatsPerBox * count));
    float* boxColours = static_cast<float*>(scratchAlloc(sizeof(float) * floatsPerBox * count));
    if (boxPositions == nullptr || boxNormals == nullptr || boxColours == nullptr) {
        // The pool ran out and fatal errors are continuable: draw nothing rather than write to null.
        if (boxPositions != nullptr) scratchRelease(boxPositions);
        return;
    }

    if (normalizeDirections) {
        for (int32_t j = 0; j < count; ++j)
            normalise3(directions + 3 * j);
    }
    for (int32_t j = 0; j < count; ++j) {
        fillBox(positions + 3 * j, directions + 3 * j, sizes + 3 * j, boxPositions + floatsPerBox * j,
                boxNormals + floatsPerBox * j, boxColours + floatsPerBox * j);
    }

    applyRenderFlags(renderFlags);
    drawVertices(Primitive::Quads, VertexInput{boxPositions, 3, boxNormals, boxColours, 3, nullptr, 0,
                                               nullptr, kBoxVertices * count});
    scratchRelease(boxPositions);
}
