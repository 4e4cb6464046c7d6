// Marching tetrahedra over the sampled lattice, with edge vertices shared through a stamped cache.
#include "metaballs/field_grid.h"
#include "metaballs/metaballs.h"

namespace {

struct EdgeCacheEntry {
    int32_t vertex;
    int32_t stamp; // valid while equal to the rebuild count
};

// Indexed by the doubled midpoint of an edge; keys stay below 258111, the rest is never touched.
constexpr int32_t kEdgeCacheSize = 1048576;
EdgeCacheEntry edgeCache[kEdgeCacheSize];

// Local corners (a, b, c) of a cell, before mirroring.
constexpr int32_t kCellCorners[8][3] = {
    {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1},
};

// Five tetrahedra per cell; the mirroring of odd cells makes neighbouring face diagonals agree.
constexpr int32_t kTetrahedra[5][4] = {
    {6, 2, 5, 7}, {1, 2, 0, 5}, {3, 2, 7, 0}, {4, 7, 5, 0}, {0, 7, 5, 2},
};

// Edges (corner, corner) of the triangle for one inside corner and for one outside corner.
constexpr int32_t kOneInside[4][3][2] = {
    {{0, 3}, {0, 2}, {0, 1}},
    {{1, 0}, {1, 2}, {1, 3}},
    {{2, 3}, {2, 1}, {2, 0}},
    {{3, 0}, {3, 1}, {3, 2}},
};
constexpr int32_t kOneOutside[4][3][2] = {
    {{0, 1}, {0, 2}, {0, 3}},
    {{1, 3}, {1, 2}, {1, 0}},
    {{2, 0}, {2, 1}, {2, 3}},
    {{3, 2}, {3, 1}, {3, 0}},
};

// The vertex where the surface crosses the edge from an inside to an outside point.
uint32_t edgeVertex(const GridPoint& in, const GridPoint& out) {
    MetaballSurface& s = metaballSurface;
    int32_t key = (in.x + out.x + 32) + 64 * (in.y + out.y + 32) + 4096 * (in.z + out.z + 32);
    EdgeCacheEntry& entry = edgeCache[key];
    if (entry.stamp == s.rebuildCount) return uint32_t(entry.vertex);
    // Cannot happen on a 32^3 lattice (at most 196608 distinct edges); kept so no index runs off.
    if (s.vertexCount >= kMaxSurfaceVertices) return 0;
    float t = (in.value - kIsoLevel) / (in.value - out.value);
    float* v = s.vertices[s.vertexCount];
    v[0] = float(in.x) + (float(out.x) - float(in.x)) * t;
    v[1] = float(in.y) + (float(out.y) - float(in.y)) * t;
    v[2] = float(in.z) + (float(out.z) - float(in.z)) * t;
    entry.vertex = s.vertexCount;
    entry.stamp = s.rebuildCount;
    return uint32_t(s.vertexCount++);
}

// Either end of the edge may be the inside one.
uint32_t crossingVertex(const GridPoint& p, const GridPoint& q) {
    return p.inside ? edgeVertex(p, q) : edgeVertex(q, p);
}

void emitTriangle(uint32_t v1, uint32_t v2, uint32_t v3) {
    MetaballSurface& s = metaballSurface;
    uint32_t* out = &s.triangles[3 * s.triangleCount];
    out[0] = v1;
    out[1] = v2;
    out[2] = v3;
    ++s.triangleCount;
}

// Emits the triangles of one tetrahedron; false when they no longer fit.
bool polygonizeTetrahedron(const GridPoint* const* t) {
    MetaballSurface& s = metaballSurface;
    int32_t insideCount = t[0]->inside + t[1]->inside + t[2]->inside + t[3]->inside;
    if (insideCount == 0 || insideCount == 4) return true;
    int32_t needed = insideCount == 2 ? 2 : 1;
    if (s.triangleCount + needed > kMaxSurfaceTriangles) return false;
    if (insideCount == 1 || insideCount == 3) {
        int32_t lone = 0;
        while (t[lone]->inside != (insideCount == 1 ? 1 : 0)) ++lone;
        const int32_t(*edges)[2] = insideCount == 1 ? kOneInside[lone] : kOneOutside[lone];
        uint32_t v[3];
        for (int32_t e = 0; e < 3; ++e) v[e] = crossingVertex(*t[edges[e][0]], *t[edges[e][1]]);
        emitTriangle(v[0], v[1], v[2]);
        return true;
    }
    const GridPoint* in[2];
    const GridPoint* out[2];
    int32_t ins = 0, outs = 0;
    for (int32_t c = 0; c < 4; ++c) {
        if (t[c]->inside)
            in[ins++] = t[c];
        else
            out[outs++] = t[c];
    }
    bool flip = (t[0]->inside == 0) != (t[2]->inside == 0);
    uint32_t v1 = edgeVertex(*in[0], *out[0]);
    uint32_t v2 = flip ? edgeVertex(*in[1], *out[0]) : edgeVertex(*in[0], *out[1]);
    uint32_t v3 = flip ? edgeVertex(*in[0], *out[1]) : edgeVertex(*in[1], *out[0]);
    uint32_t v4 = edgeVertex(*in[1], *out[1]);
    emitTriangle(v1, v2, v3);
    emitTriangle(v2, v4, v3);
    return true;
}

} // namespace

void clearEdgeCache() {
    for (EdgeCacheEntry& entry : edgeCache) entry = {0, -1};
}

CellRange cellScanRange(const int32_t* sliceCounts) {
    int32_t first = -1, last = -1;
    for (int32_t slice = 0; slice < kGridSize; ++slice) {
        if (sliceCounts[slice] == 0) continue;
        if (first < 0) first = slice;
        last = slice;
    }
    if (first < 0) return {0, kGridSize - 1};
    return {first - 1 > 0 ? first - 1 : 0, last + 1 < kGridSize - 1 ? last + 1 : kGridSize - 1};
}

void polygonize() {
    CellRange rx = cellScanRange(sliceCountX);
    CellRange ry = cellScanRange(sliceCountY);
    CellRange rz = cellScanRange(sliceCountZ);
    for (int32_t z = rz.begin; z < rz.end; ++z) {
        for (int32_t y = ry.begin; y < ry.end; ++y) {
            for (int32_t x = rx.begin; x < rx.end; ++x) {
                const GridPoint* corner[8];
                int32_t insideCount = 0;
                for (int32_t c = 0; c < 8; ++c) {
                    int32_t i = x + (kCellCorners[c][0] ^ (x & 1));
                    int32_t j = y + (kCellCorners[c][1] ^ (y & 1));
                    int32_t k = z + (kCellCorners[c][2] ^ (z & 1));
                    corner[c] = &fieldGrid[k * kGridSize * kGridSize + j * kGridSize + i];
                    insideCount += corner[c]->inside;
                }
                if (insideCount == 0 || insideCount == 8) continue;
                bool odd = ((x + y + z) & 1) != 0;
                for (const auto& tetrahedron : kTetrahedra) {
                    const GridPoint* t[4] = {corner[tetrahedron[0]], corner[tetrahedron[1]],
                                             corner[tetrahedron[odd ? 3 : 2]], corner[tetrahedron[odd ? 2 : 3]]};
                    // The surface would pass the triangle capacity: keep what fits and stop.
                    if (!polygonizeTetrahedron(t)) return;
                }
            }
        }
    }
}
