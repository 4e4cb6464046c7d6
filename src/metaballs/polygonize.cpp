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

void emitTriangle(uint32_t v1, uint32_t v2, uint32_t v3) {
    MetaballSurface& s = metaballSurface;
    uint32_t* out = &s.triangles[3 * s.triangleCount];
    out[0] = v1;
    out[1] = v2;
    out[2] = v3;
    ++s.triangleCount;
}

// What one tetrahedron emits for one pattern of inside corners (bit c = corner Tc inside): its edge
// vertices in creation order, each as (inside corner, outside corner); three make one triangle,
// four make (V1, V2, V3) and (V2, V4, V3).
struct TetrahedronCase {
    int32_t edgeCount;
    int32_t edges[4][2];
};

struct TetrahedronCases {
    TetrahedronCase byPattern[16];
};

TetrahedronCases makeTetrahedronCases() {
    TetrahedronCases cases{};
    for (int32_t pattern = 0; pattern < 16; ++pattern) {
        TetrahedronCase& c = cases.byPattern[pattern];
        int32_t in[4], out[4], ins = 0, outs = 0;
        for (int32_t corner = 0; corner < 4; ++corner) {
            if (pattern & (1 << corner))
                in[ins++] = corner;
            else
                out[outs++] = corner;
        }
        if (ins == 1 || ins == 3) {
            int32_t lone = ins == 1 ? in[0] : out[0];
            const int32_t(*edges)[2] = ins == 1 ? kOneInside[lone] : kOneOutside[lone];
            c.edgeCount = 3;
            for (int32_t e = 0; e < 3; ++e) {
                // The tables list the lone corner first; store the inside end first.
                bool firstInside = (pattern >> edges[e][0]) & 1;
                c.edges[e][0] = firstInside ? edges[e][0] : edges[e][1];
                c.edges[e][1] = firstInside ? edges[e][1] : edges[e][0];
            }
        } else if (ins == 2) {
            // G: exactly one of T0 and T2 outside.
            bool g = ((pattern & 1) == 0) != ((pattern & 4) == 0);
            c.edgeCount = 4;
            const int32_t v2[2] = {g ? in[1] : in[0], g ? out[0] : out[1]};
            const int32_t v3[2] = {g ? in[0] : in[1], g ? out[1] : out[0]};
            const int32_t edges[4][2] = {{in[0], out[0]}, {v2[0], v2[1]}, {v3[0], v3[1]}, {in[1], out[1]}};
            for (int32_t e = 0; e < 4; ++e)
                c.edges[e][0] = edges[e][0], c.edges[e][1] = edges[e][1];
        }
    }
    return cases;
}

const TetrahedronCases tetrahedronCases = makeTetrahedronCases();

// Emits the triangles of one tetrahedron; false when they no longer fit.
bool polygonizeTetrahedron(const GridPoint* const* t) {
    MetaballSurface& s = metaballSurface;
    int32_t pattern = t[0]->inside | (t[1]->inside << 1) | (t[2]->inside << 2) | (t[3]->inside << 3);
    const TetrahedronCase& c = tetrahedronCases.byPattern[pattern];
    if (c.edgeCount == 0) return true;
    int32_t needed = c.edgeCount == 4 ? 2 : 1;
    if (s.triangleCount + needed > kMaxSurfaceTriangles) return false;
    uint32_t v[4] = {};
    for (int32_t e = 0; e < c.edgeCount; ++e)
        v[e] = edgeVertex(*t[c.edges[e][0]], *t[c.edges[e][1]]);
    emitTriangle(v[0], v[1], v[2]);
    if (c.edgeCount == 4) emitTriangle(v[1], v[3], v[2]);
    return true;
}

} // namespace

void clearEdgeCache() {
    for (EdgeCacheEntry& entry : edgeCache)
        entry = {0, -1};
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
    // Lattice offsets of the eight corners for each mirroring (x, y, z parity), from the cell's
    // lowest point.
    int32_t cornerOffsets[8][8];
    for (int32_t parity = 0; parity < 8; ++parity) {
        for (int32_t c = 0; c < 8; ++c) {
            int32_t i = kCellCorners[c][0] ^ (parity & 1);
            int32_t j = kCellCorners[c][1] ^ ((parity >> 1) & 1);
            int32_t k = kCellCorners[c][2] ^ ((parity >> 2) & 1);
            cornerOffsets[parity][c] = k * kGridSize * kGridSize + j * kGridSize + i;
        }
    }
    CellRange rx = cellScanRange(sliceCountX);
    CellRange ry = cellScanRange(sliceCountY);
    CellRange rz = cellScanRange(sliceCountZ);
    // Mirroring only permutes a cell's corners, so whether a cell is mixed follows from the inside
    // bits of the four lattice rows along its x edges.
    const uint32_t cellsInRange = (rx.end >= 32 ? ~0u : (1u << rx.end) - 1u) & ~((1u << rx.begin) - 1u);
    for (int32_t z = rz.begin; z < rz.end; ++z) {
        for (int32_t y = ry.begin; y < ry.end; ++y) {
            uint32_t a = insideRows[z][y], b = insideRows[z][y + 1];
            uint32_t c = insideRows[z + 1][y], d = insideRows[z + 1][y + 1];
            uint32_t any = a | b | c | d;
            uint32_t all = a & b & c & d;
            // Cell x has corners in columns x and x + 1.
            uint32_t mixed = (any | (any >> 1)) & ~(all & (all >> 1)) & cellsInRange;
            while (mixed) {
                int32_t x = __builtin_ctz(mixed);
                mixed &= mixed - 1;
                const GridPoint* base = &fieldGrid[z * kGridSize * kGridSize + y * kGridSize + x];
                const int32_t* offsets = cornerOffsets[(x & 1) | ((y & 1) << 1) | ((z & 1) << 2)];
                const GridPoint* corner[8];
                for (int32_t n = 0; n < 8; ++n)
                    corner[n] = base + offsets[n];
                bool odd = ((x + y + z) & 1) != 0;
                for (const auto& tetrahedron : kTetrahedra) {
                    const GridPoint* t[4] = {corner[tetrahedron[0]], corner[tetrahedron[1]],
                                             corner[tetrahedron[odd ? 3 : 2]],
                                             corner[tetrahedron[odd ? 2 : 3]]};
                    // The surface would pass the triangle capacity: keep what fits and stop.
                    if (!polygonizeTetrahedron(t)) return;
                }
            }
        }
    }
}
