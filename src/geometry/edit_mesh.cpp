// Editable mesh operations: cube, extrusion, triangulation, subdivision, smoothing, normals and drawing.
#include "geometry/edit_mesh.h"

#include <cmath>
#include <cstring>

#include "geometry/scratch.h"
#include "platform/errors.h"
#include "render/draw_calls.h"
#include "render/math_helpers.h"
#include "render/render_state.h"

namespace {

// Edge-midpoint table: row r holds the edges whose larger endpoint is r. A key is
// larger * 65536 + smaller (0 = empty), so vertex indices must stay below 65535.
constexpr int32_t kMidpointRows = 65535;
constexpr int32_t kMidpointsPerRow = 6;

struct MidpointEntry {
    uint32_t key;
    int32_t vertex;
};

MidpointEntry midpointTable[kMidpointRows][kMidpointsPerRow];

// Four floats in one register: a vertex's running sums.
using Float4 = float __attribute__((vector_size(16)));

// Freed records kept with their buffers for the next createEditCube: the opening frees and
// creates one object every frame.
constexpr int32_t kRecycledMeshes = 4;
EditMesh* recycledMeshes[kRecycledMeshes];
int32_t recycledCount = 0;

EditPoint sub(const EditPoint& p, const EditPoint& q) {
    return {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
}

float length(const EditPoint& p) {
    return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
}

// normalize((c - a) x (b - a)); a quad without area keeps (0, 0, 0) instead of NaNs.
EditPoint quadNormal(const std::vector<EditPoint>& positions, const EditQuad& quad) {
    EditPoint u = sub(positions[quad.c], positions[quad.a]);
    EditPoint v = sub(positions[quad.b], positions[quad.a]);
    EditPoint n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    float len = length(n);
    if (len <= 0.0f) return {0.0f, 0.0f, 0.0f};
    return {n[0] / len, n[1] / len, n[2] / len};
}

void computeQuadNormals(EditMesh* mesh) {
    for (EditQuad& quad : mesh->quads)
        quad.normal = quadNormal(mesh->positions, quad);
}

bool selected(const EditQuad& quad, int32_t generationMask, int32_t sideMask, int32_t tagMask) {
    return (quad.generation & generationMask) && (quad.side & sideMask) && (quad.tag & tagMask);
}

// The midpoint vertex of edge (p, q), made at `nextVertex` the first time the edge is met; -1 when
// that index would have no row in the table.
int32_t edgeMidpoint(int32_t p, int32_t q, std::vector<EditPoint>& positions, int32_t& nextVertex) {
    int32_t larger = p > q ? p : q;
    int32_t smaller = p > q ? q : p;
    uint32_t key = uint32_t(larger) * 65536u + uint32_t(smaller);
    for (MidpointEntry& entry : midpointTable[larger]) {
        if (entry.key == key) return entry.vertex;
        if (entry.key == 0) {
            if (nextVertex >= kMidpointRows) return -1;
            const EditPoint& a = positions[p];
            const EditPoint& b = positions[q];
            positions[nextVertex] = {(a[0] + b[0]) * 0.5f, (a[1] + b[1]) * 0.5f, (a[2] + b[2]) * 0.5f};
            entry.key = key;
            entry.vertex = nextVertex;
            return nextVertex++;
        }
    }
    fatalError("shitfuckasshole");
    return 0;
}

} // namespace

EditMesh* createEditCube(float halfSize) {
    EditMesh* mesh = recycledCount > 0 ? recycledMeshes[--recycledCount] : new EditMesh();
    float h = halfSize;
    mesh->positions.assign(
        {{h, h, h}, {-h, h, h}, {-h, h, -h}, {h, h, -h}, {h, -h, h}, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}});
    // +y, -y, +z, -x, -z, +x
    const int32_t corners[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 4, 5, 1},
                                   {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    const int32_t sides[6] = {1, 32, 2, 4, 8, 16};
    mesh->quads.clear();
    for (int32_t q = 0; q < 6; ++q) {
        const int32_t* c = corners[q];
        mesh->quads.push_back({c[0], c[1], c[2], c[3], {0, 0, 0}, sides[q], 1, 1});
    }
    computeQuadNormals(mesh);
    mesh->normals.clear();
    mesh->triangles.clear();
    mesh->quadCount = 6;
    mesh->vertexCount = 8;
    mesh->triangleCount = 0;
    mesh->triangulated = 0;
    return mesh;
}

void extrudeQuads(EditMesh* mesh, float amount, float height, float taper, int32_t generationMask,
                  int32_t sideMask, int32_t tagMask, int32_t newTag) {
    int32_t chosen = 0;
    for (const EditQuad& quad : mesh->quads)
        if (selected(quad, generationMask, sideMask, tagMask)) ++chosen;

    std::vector<EditQuad>& quads = mesh->spareQuads;
    std::vector<EditPoint>& positions = mesh->sparePositions;
    quads.clear();
    positions.assign(mesh->positions.begin(), mesh->positions.end());
    positions.resize(mesh->vertexCount + 4 * chosen);
    int32_t next = mesh->vertexCount;
    float scale = amount * taper + (1.0f - amount) * 0.5f;
    for (const EditQuad& quad : mesh->quads) {
        if (!selected(quad, generationMask, sideMask, tagMask)) {
            quads.push_back(quad);
            continue;
        }
        const int32_t corner[4] = {quad.a, quad.b, quad.c, quad.d};
        const EditPoint* p[4] = {&positions[quad.a], &positions[quad.b], &positions[quad.c],
                                 &positions[quad.d]};
        float meanEdge = (length(sub(*p[0], *p[1])) + length(sub(*p[1], *p[2]))) / 2.0f;
        EditPoint offset;
        for (int32_t axis = 0; axis < 3; ++axis)
            offset[axis] = quad.normal[axis] * height * meanEdge * amount;
        EditPoint raised[4];
        EditPoint middle = {0, 0, 0};
        for (int32_t i = 0; i < 4; ++i) {
            for (int32_t axis = 0; axis < 3; ++axis) {
                raised[i][axis] = (*p[i])[axis] + offset[axis];
                middle[axis] += raised[i][axis];
            }
        }
        for (int32_t axis = 0; axis < 3; ++axis)
            middle[axis] /= 4.0f;
        for (int32_t i = 0; i < 4; ++i)
            for (int32_t axis = 0; axis < 3; ++axis)
                positions[next + i][axis] = middle[axis] + (raised[i][axis] - middle[axis]) * scale;

        int32_t generation = quad.generation * 2;
        int32_t l = next;
        quads.push_back({l, l + 1, l + 2, l + 3, {0, 0, 0}, 1, generation, newTag});
        for (int32_t edge = 0; edge < 4; ++edge) {
            int32_t from = corner[edge], to = corner[(edge + 1) % 4];
            quads.push_back(
                {from, to, l + (edge + 1) % 4, l + edge, {0, 0, 0}, 2 << edge, generation, newTag});
        }
        next += 4;
    }
    mesh->quads.swap(quads);
    mesh->positions.swap(positions);
    mesh->quadCount += 4 * chosen;
    mesh->vertexCount += 4 * chosen;
    computeQuadNormals(mesh);
}

void triangulateQuads(EditMesh* mesh) {
    // A second call would find no quads and throw the triangles away.
    if (mesh->triangulated) return;
    mesh->triangles.clear();
    for (const EditQuad& q : mesh->quads) {
        mesh->triangles.push_back({q.a, q.c, q.b});
        mesh->triangles.push_back({q.a, q.d, q.c});
    }
    mesh->triangleCount = 2 * mesh->quadCount;
    mesh->quads.clear();
    mesh->quadCount = 0;
    mesh->triangulated = 1;
    computeEditNormals(mesh);
}

void computeEditNormals(EditMesh* mesh) {
    int32_t vertices = mesh->vertexCount;
    // Sums as four-float records, so a corner takes one vector add instead of three dependent scalar
    // ones: neighbouring triangles share corners, and the additions would wait on each other.
    Float4* sums = static_cast<Float4*>(scratchAlloc(sizeof(Float4) * vertices));
    if (!sums) return;
    // Starting at +y rather than zero leans every normal slightly upwards, as the opening's look has it.
    for (int32_t v = 0; v < vertices; ++v)
        sums[v] = Float4{0.0f, 1.0f, 0.0f, 0.0f};
    const EditPoint* positions = mesh->positions.data();
    for (const EditTriangle& t : mesh->triangles) {
        float n[3];
        triangleNormal(positions[t[0]].data(), positions[t[1]].data(), positions[t[2]].data(), n);
        Float4 add = {n[0], n[1], n[2], 0.0f};
        sums[t[0]] += add;
        sums[t[1]] += add;
        sums[t[2]] += add;
    }
    mesh->normals.resize(vertices);
    for (int32_t v = 0; v < vertices; ++v) {
        Float4 n = sums[v];
        float lengthSquared = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
        // Triangle normals that cancel the start exactly leave no direction: keep the zero vector.
        float inverse = lengthSquared == 0.0f ? 1.0f : 1.0f / std::sqrt(lengthSquared);
        mesh->normals[v] = {n[0] * inverse, n[1] * inverse, n[2] * inverse};
    }
    scratchRelease(sums);
}

void subdivideTriangles(EditMesh* mesh) {
    if (mesh->vertexCount > kMidpointRows) {
        fatalError("too many vertices to subdivide");
        return;
    }
    // Only rows below vertexCount can be reached (the larger endpoint is an old vertex).
    std::memset(midpointTable, 0, sizeof(midpointTable[0]) * mesh->vertexCount);
    std::vector<EditPoint>& positions = mesh->sparePositions;
    std::vector<EditTriangle>& triangles = mesh->spareTriangles;
    positions.assign(mesh->positions.begin(), mesh->positions.end());
    // Every triangle makes at most three new vertices; room for that, so no mesh can overrun.
    positions.resize(mesh->vertexCount + 3 * mesh->triangleCount);
    triangles.clear();
    int32_t next = mesh->vertexCount;
    for (const EditTriangle& t : mesh->triangles) {
        int32_t m01 = edgeMidpoint(t[0], t[1], positions, next);
        int32_t m12 = edgeMidpoint(t[1], t[2], positions, next);
        int32_t m20 = edgeMidpoint(t[2], t[0], positions, next);
        // Index 65535 would have no row in the midpoint table: give up and keep the mesh as it was.
        if (m01 < 0 || m12 < 0 || m20 < 0) {
            fatalError("too many vertices to subdivide");
            return;
        }
        triangles.push_back({t[0], m01, m20});
        triangles.push_back({m01, t[1], m12});
        triangles.push_back({m20, m12, t[2]});
        triangles.push_back({m20, m01, m12});
    }
    positions.resize(next);
    mesh->positions.swap(positions);
    mesh->triangles.swap(triangles);
    mesh->triangleCount *= 4;
    mesh->vertexCount = next;
    computeEditNormals(mesh);
}

void smoothVertices(EditMesh* mesh) {
    int32_t vertices = mesh->vertexCount;
    // Per vertex (x, y, z, w) as one vector, for the same reason as the normal sums.
    Float4* sums = static_cast<Float4*>(scratchAlloc(sizeof(Float4) * vertices));
    if (!sums) return;
    for (int32_t v = 0; v < vertices; ++v)
        sums[v] = Float4{0.0f, 0.0f, 0.0f, 0.0f};
    const EditPoint* positions = mesh->positions.data();
    for (const EditTriangle& t : mesh->triangles) {
        const EditPoint& p0 = positions[t[0]];
        const EditPoint& p1 = positions[t[1]];
        const EditPoint& p2 = positions[t[2]];
        EditPoint u = sub(p1, p0), v = sub(p2, p0);
        EditPoint c = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        float s = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
        // Large triangles count less, so the long arms do not pull the fine detail around.
        float weight = s < 1.0f ? 1.0f : 1.0f / std::sqrt(s);
        Float4 add = {weight * (p0[0] + p1[0] + p2[0]), weight * (p0[1] + p1[1] + p2[1]),
                      weight * (p0[2] + p1[2] + p2[2]), 3.0f * weight};
        sums[t[0]] += add;
        sums[t[1]] += add;
        sums[t[2]] += add;
    }
    for (int32_t v = 0; v < vertices; ++v) {
        Float4 sum = sums[v];
        // A vertex no triangle uses stays where it is instead of becoming 0/0.
        if (sum[3] == 0.0f) continue;
        float inverse = 1.0f / sum[3];
        mesh->positions[v] = {sum[0] * inverse, sum[1] * inverse, sum[2] * inverse};
    }
    scratchRelease(sums);
}

void drawEditMesh(const EditMesh* mesh, RenderFlags flags) {
    if (mesh->triangulated != 1) {
        fatalError("cannot draw quadstate-kopu");
        return;
    }
    // Every attribute comes back afterwards, the blend function included.
    const RenderState saved = renderState;
    applyRenderFlags(flags);
    const VertexInput input{mesh->positions.data()->data(),
                            3,
                            mesh->normals.empty() ? nullptr : mesh->normals.data()->data(),
                            nullptr,
                            0,
                            nullptr,
                            0,
                            nullptr,
                            mesh->vertexCount};
    drawIndexed(Primitive::Triangles, input, mesh->triangles.data()->data(), 3 * mesh->triangleCount);
    renderState = saved;
}

void freeEditMesh(EditMesh* mesh) {
    if (!mesh) return;
    if (recycledCount < kRecycledMeshes) {
        recycledMeshes[recycledCount++] = mesh;
        return;
    }
    delete mesh;
}
