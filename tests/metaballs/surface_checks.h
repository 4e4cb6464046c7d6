// Topology and orientation checks on the metaball surface, shared by the metaball tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

#include "metaballs/metaballs.h"

// The edge count and the component count mean something only when indicesValid holds, because the
// analysis stops at the first bad index.
struct SurfaceTopology {
    bool closed = true;       // every directed edge once, and its reverse once
    bool indicesValid = true; // every triangle corner below the vertex count
    int32_t usedVertices = 0;
    int32_t edges = 0;
    int32_t components = 0; // connected pieces of the used vertices
};

// Counts every directed triangle edge in a map and joins the corners of each triangle in a
// union-find. A closed, consistently wound mesh has each directed edge exactly once, together with
// its reverse exactly once.
inline SurfaceTopology analyseSurface() {
    const MetaballSurface& s = metaballSurface;
    SurfaceTopology result;
    std::map<std::pair<uint32_t, uint32_t>, int32_t> directed;
    std::vector<int32_t> parent(s.vertexCount);
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int32_t v) {
        while (parent[v] != v)
            v = parent[v] = parent[parent[v]];
        return v;
    };
    std::vector<bool> used(s.vertexCount, false);
    for (int32_t t = 0; t < s.triangleCount; ++t) {
        const uint32_t* c = &s.triangles[3 * t];
        for (int32_t e = 0; e < 3; ++e) {
            if (c[e] >= uint32_t(s.vertexCount)) {
                result.indicesValid = false;
                return result;
            }
        }
        for (int32_t e = 0; e < 3; ++e) {
            ++directed[{c[e], c[(e + 1) % 3]}];
            used[c[e]] = true;
            // Linking each corner to the next one puts all three corners of a triangle into one
            // set.
            parent[find(int32_t(c[e]))] = find(int32_t(c[(e + 1) % 3]));
        }
    }
    for (const auto& [edge, count] : directed) {
        auto reverse = directed.find({edge.second, edge.first});
        if (count != 1 || reverse == directed.end() || reverse->second != 1) result.closed = false;
    }
    // Halving the directed count gives the number of undirected edges, which is exact only when
    // the mesh is closed.
    result.edges = int32_t(directed.size() / 2);
    for (int32_t v = 0; v < s.vertexCount; ++v) {
        if (!used[v]) continue;
        ++result.usedVertices;
        // Only used vertices are counted, so vertices no triangle references add no components.
        if (find(v) == v) ++result.components;
    }
    return result;
}

// Number of triangles whose (V2 - V1) x (V3 - V1) points away from `centre`.
inline int32_t outwardTriangles(const float* centre) {
    const MetaballSurface& s = metaballSurface;
    int32_t outward = 0;
    for (int32_t t = 0; t < s.triangleCount; ++t) {
        const float* a = s.vertices[s.triangles[3 * t]];
        const float* b = s.vertices[s.triangles[3 * t + 1]];
        const float* c = s.vertices[s.triangles[3 * t + 2]];
        float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        float out[3] = {(a[0] + b[0] + c[0]) / 3 - centre[0], (a[1] + b[1] + c[1]) / 3 - centre[1],
                        (a[2] + b[2] + c[2]) / 3 - centre[2]};
        // A positive dot product between the face normal and the offset of the centroid from
        // centre counts as outward. This test is meaningful only for surfaces that wrap around
        // centre.
        if (n[0] * out[0] + n[1] * out[1] + n[2] * out[2] > 0) ++outward;
    }
    return outward;
}
