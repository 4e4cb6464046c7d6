// The polygoniser on hand-made lattices: single inside points, the scan range and the capacity.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "metaballs/field_grid.h"
#include "metaballs/metaballs.h"
#include "surface_checks.h"

namespace {

// Sets up the lattice through an empty rebuild (which also moves the cache stamp on), then clears it
// for hand-made contents.
void startHandMadeLattice() {
    buildMetaballs(nullptr, 0);
    metaballSurface.vertexCount = 0;
    metaballSurface.triangleCount = 0;
}

void setInside(int32_t i, int32_t j, int32_t k, float value = 1.0f) {
    GridPoint& p = fieldGrid[k * 1024 + j * 32 + i];
    p.value = value;
    p.inside = 1;
    ++sliceCountX[i];
    ++sliceCountY[j];
    ++sliceCountZ[k];
    insideRows[k][j] |= 1u << i;
}

} // namespace

struct LonePointCase {
    int32_t i, j, k;
    int32_t vertices; // one per tetrahedron edge leaving the point
};

TEST(Polygonize, LoneInsidePointGivesSmallClosedSurface) {
    // Points of even parity carry the face diagonals of all twelve faces around them, odd ones none.
    const LonePointCase cases[] = {{10, 11, 12, 6}, {10, 12, 12, 18}, {1, 1, 1, 6}, {30, 30, 30, 18}};
    for (const LonePointCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.i << "," << c.j << "," << c.k);
        startHandMadeLattice();
        setInside(c.i, c.j, c.k);
        polygonize();
        const MetaballSurface& s = metaballSurface;
        ASSERT_EQ(s.vertexCount, c.vertices);
        ASSERT_EQ(s.triangleCount, 2 * c.vertices - 4);
        SurfaceTopology topology = analyseSurface();
        ASSERT_TRUE(topology.indicesValid);
        EXPECT_TRUE(topology.closed);
        EXPECT_EQ(s.vertexCount - topology.edges + s.triangleCount, 2);
        float centre[3] = {float(c.i - 16), float(c.j - 16), float(c.k - 16)};
        EXPECT_EQ(outwardTriangles(centre), s.triangleCount);
        // Field 1 inside and 0 outside: every crossing lies 0.88 of the way along its edge.
        for (int32_t v = 0; v < s.vertexCount; ++v) {
            float d[3] = {s.vertices[v][0] - centre[0], s.vertices[v][1] - centre[1],
                          s.vertices[v][2] - centre[2]};
            float axes = std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]);
            EXPECT_TRUE(std::fabs(axes - 0.88f) < 1e-5f || std::fabs(axes - 1.76f) < 1e-5f) << axes;
        }
    }
}

TEST(Polygonize, NeighbouringInsidePointsShareTheirEdgeVertices) {
    startHandMadeLattice();
    setInside(10, 11, 12);
    setInside(11, 11, 12);
    polygonize();
    SurfaceTopology topology = analyseSurface();
    EXPECT_TRUE(topology.closed);
    EXPECT_EQ(topology.usedVertices, metaballSurface.vertexCount);
    EXPECT_EQ(metaballSurface.vertexCount - topology.edges + metaballSurface.triangleCount, 2);
    EXPECT_LT(metaballSurface.vertexCount, 6 + 18);
}

struct RangeCase {
    const char* name;
    int32_t slices[2]; // slices holding inside points, -1 for none
    CellRange expected;
};

TEST(Polygonize, ScanRangeFollowsTheSliceHistogram) {
    const RangeCase cases[] = {
        {"empty axis scans everything", {-1, -1}, {0, 31}},
        {"one slice in the middle", {7, -1}, {6, 8}},
        {"slice 0 starts at cell 0", {0, -1}, {0, 1}},
        {"slice 31 ends at cell 30", {31, -1}, {30, 31}},
        {"two slices", {3, 20}, {2, 21}},
    };
    for (const RangeCase& c : cases) {
        int32_t histogram[32] = {};
        for (int32_t slice : c.slices)
            if (slice >= 0) histogram[slice] = 1;
        CellRange range = cellScanRange(histogram);
        EXPECT_EQ(range.begin, c.expected.begin) << c.name;
        EXPECT_EQ(range.end, c.expected.end) << c.name;
    }
}

TEST(Polygonize, InsidePointsOutsideTheScanRangeAreNotVisited) {
    startHandMadeLattice();
    setInside(10, 11, 12);
    // An inside point the histograms do not know of lies beyond the scan range on x and z.
    GridPoint& hidden = fieldGrid[20 * 1024 + 11 * 32 + 20];
    hidden.value = 1.0f;
    hidden.inside = 1;
    insideRows[20][11] |= 1u << 20;
    polygonize();
    EXPECT_EQ(metaballSurface.vertexCount, 6);
    EXPECT_EQ(metaballSurface.triangleCount, 8);
}

TEST(Polygonize, EmptyLatticeGivesEmptyMesh) {
    startHandMadeLattice();
    polygonize();
    EXPECT_EQ(metaballSurface.vertexCount, 0);
    EXPECT_EQ(metaballSurface.triangleCount, 0);
}

TEST(Polygonize, TriangleCapacityStopsTheMeshInsteadOfOverflowing) {
    // A noisy half-inside lattice wants far more than the triangle capacity.
    startHandMadeLattice();
    uint32_t state = 12345;
    for (int32_t k = 0; k < 32; ++k)
        for (int32_t j = 0; j < 32; ++j)
            for (int32_t i = 0; i < 32; ++i) {
                state = state * 69069u + 1u;
                if (state >> 31) setInside(i, j, k, 0.5f);
            }
    polygonize();
    const MetaballSurface& s = metaballSurface;
    EXPECT_LE(s.triangleCount, kMaxSurfaceTriangles);
    EXPECT_GE(s.triangleCount, kMaxSurfaceTriangles - 1);
    for (int32_t t = 0; t < 3 * s.triangleCount; ++t)
        ASSERT_LT(s.triangles[t], uint32_t(s.vertexCount));
    // Every vertex made belongs to some triangle: none were made for triangles that did not fit.
    EXPECT_EQ(analyseSurface().usedVertices, s.vertexCount);
}
