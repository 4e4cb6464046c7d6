// The blob field, its octree sampling and the rebuilt surface as the finale reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "metaballs/field_grid.h"
#include "metaballs/metaballs.h"
#include "surface_checks.h"

namespace {

// The lattice is stored with i fastest, 32 points to a row and 1024 to a slice, so (1, 2, 3) is
// entry 3 * 1024 + 2 * 32 + 1 = 3137; the sampling test checks that each stored index matches this
// layout.
const GridPoint& gridAt(int32_t i, int32_t j, int32_t k) {
    return fieldGrid[k * 1024 + j * 32 + i];
}

// Evaluates one point through the batch interface by passing each local as a one-element array
// with count 1. The coordinates are grid coordinates, in which lattice position 0 is grid 16.
float fieldAt(const Blob* blobs, int32_t count, float x, float y, float z) {
    float value = 0;
    fieldValue(blobs, count, &x, &y, &z, &value, 1);
    return value;
}

float distanceFrom(const float* v, const float* centre) {
    return std::sqrt((v[0] - centre[0]) * (v[0] - centre[0]) + (v[1] - centre[1]) * (v[1] - centre[1]) +
                     (v[2] - centre[2]) * (v[2] - centre[2]));
}

} // namespace

// From the cases: a fifth blob field of 1 negates the contribution, and the sixth picks the shape,
// with 0 a sphere, 1 cube-like and 2 giving nothing.
struct FieldCase {
    const char* name;
    Blob blob;
    float x, y, z; // grid coordinates of the sample
    float expected;
};

// The expected values fit (0.5 - d)^2 with d the squared offset over r squared, and zero once d
// passes 0.5. For example, x = 18 with r = 4 gives d = (2/4)^2 = 0.25 and field 0.0625. The
// cube-like shape fits d as the sum of fourth powers: (1/2)^4 = 0.0625 gives (0.4375)^2 =
// 0.19140625, and three such terms give (0.3125)^2.
TEST(BlobField, ContributionOfOneBlob) {
    // Blob centre (0, 0, 0) in lattice units sits at grid point (16, 16, 16).
    const FieldCase cases[] = {
        {"sphere centre", {0, 0, 0, 4, 0, 0}, 16, 16, 16, 0.25f},
        {"sphere at d 0.25", {0, 0, 0, 4, 0, 0}, 18, 16, 16, 0.0625f},
        {"sphere just past d 0.5", {0, 0, 0, 4, 0, 0}, 16, 18.9f, 16, 0.0f},
        {"sphere beyond reach", {0, 0, 0, 4, 0, 0}, 16, 16, 10, 0.0f},
        {"negative sphere", {0, 0, 0, 4, 1, 0}, 18, 16, 16, -0.0625f},
        {"off-centre blob", {-3, 2, 5, 2, 0, 0}, 13, 18, 22, 0.0625f},
        {"cube-like along an axis", {0, 0, 0, 2, 0, 1}, 17, 16, 16, 0.19140625f},
        {"cube-like on a diagonal", {0, 0, 0, 2, 0, 1}, 17, 17, 17, 0.09765625f},
        {"unknown shape", {0, 0, 0, 4, 0, 2}, 16, 16, 16, 0.0f},
    };
    // Each failure message carries the case name, so a broken case is identified by name and not
    // only by its expected value.
    for (const FieldCase& c : cases)
        EXPECT_FLOAT_EQ(fieldAt(&c.blob, 1, c.x, c.y, c.z), c.expected) << c.name;
}

// By the same fit, 0.39 r gives a field of about 0.121 and 0.394 r about 0.119, so the iso level
// lies between them; the surface tests rely on this radius.
TEST(BlobField, BlobsAddUpAndLoneSphereCrossesIsoLevelNearPoint39Radius) {
    Blob blobs[2] = {{0, 0, 0, 4, 0, 0}, {1, 0, 0, 4, 0, 0}};
    float sum = fieldAt(&blobs[0], 1, 16.5f, 16, 16) + fieldAt(&blobs[1], 1, 16.5f, 16, 16);
    // Fields of several blobs must simply add, so the sum of the two single-blob values is the
    // expected total.
    EXPECT_FLOAT_EQ(fieldAt(blobs, 2, 16.5f, 16, 16), sum);
    EXPECT_GT(fieldAt(blobs, 1, 16 + 0.39f * 4, 16, 16), kIsoLevel);
    EXPECT_LT(fieldAt(blobs, 1, 16 + 0.394f * 4, 16, 16), kIsoLevel);
}

// With r = 6 the blob's reach is about 4.2 lattice units, well inside the lattice, so every point
// is either sampled or exactly zero in both the grid and the direct field.
TEST(BlobSampling, SampledLatticeMatchesFieldAndHistograms) {
    Blob blob = {-2.5f, 1.0f, 3.0f, 6.0f, 0, 0};
    buildMetaballs(&blob, 1);
    int32_t perX[32] = {}, perY[32] = {}, perZ[32] = {};
    for (int32_t k = 0; k < 32; ++k) {
        for (int32_t j = 0; j < 32; ++j) {
            for (int32_t i = 0; i < 32; ++i) {
                const GridPoint& p = gridAt(i, j, k);
                ASSERT_EQ(p.x, i - 16);
                ASSERT_EQ(p.y, j - 16);
                ASSERT_EQ(p.z, k - 16);
                ASSERT_EQ(p.index, k * 1024 + j * 32 + i);
                // Within the blob's reach the octree always samples, so the stored value is the field.
                float expected = fieldAt(&blob, 1, float(i), float(j), float(k));
                ASSERT_FLOAT_EQ(p.value, expected) << i << "," << j << "," << k;
                ASSERT_EQ(p.inside, expected >= kIsoLevel ? 1 : 0);
                // Bit i of insideRows[k][j] must mirror the inside flag of point (i, j, k), since
                // the polygoniser reads the rows.
                ASSERT_EQ((insideRows[k][j] >> i) & 1u, uint32_t(p.inside));
                if (p.inside) ++perX[i], ++perY[j], ++perZ[k];
            }
        }
    }
    // The per-slice inside counts must equal the histograms that the build keeps, because they
    // bound the polygoniser's scan range.
    EXPECT_TRUE(std::equal(perX, perX + 32, sliceCountX));
    EXPECT_TRUE(std::equal(perY, perY + 32, sliceCountY));
    EXPECT_TRUE(std::equal(perZ, perZ + 32, sliceCountZ));
    // The blob centre x = -2.5 lies at grid 13.5, so slice 13 must hold inside points; this keeps
    // the histogram comparison from passing on all zeros.
    EXPECT_GT(perX[13], 0);
}

TEST(BlobSampling, OctreeLeavesBoxOutsideEveryReachAtZero) {
    // A cube-like blob's reach box (0.707 * 0.7071 r) ends before grid x = 8, while its field, which
    // reaches 0.84 r along an axis, is even above the iso level at x = 8.
    Blob blob = {3.0f - 16.0f, 10.0f - 16.0f, 10.0f - 16.0f, 8.0f, 0, 1};
    // Offset 5/8 gives 0.625^4 = 0.153 and a field of about 0.121, above the iso level. A zero
    // stored at x = 8 can therefore come only from the octree skipping the box, not from the field
    // itself.
    ASSERT_GT(fieldAt(&blob, 1, 8, 10, 10), kIsoLevel);
    buildMetaballs(&blob, 1);
    EXPECT_EQ(gridAt(8, 10, 10).value, 0.0f);
    EXPECT_EQ(gridAt(8, 10, 10).inside, 0);
    EXPECT_EQ(gridAt(15, 15, 15).value, 0.0f);
    // The box [0, 8) on x is within reach and sampled.
    EXPECT_FLOAT_EQ(gridAt(7, 10, 10).value, fieldAt(&blob, 1, 7, 10, 10));
    EXPECT_EQ(gridAt(7, 10, 10).inside, 1);
}

// A blob is built first, so the later emptiness checks must come from the empty rebuild clearing
// the grid and the mesh, not from a mesh that was never filled.
TEST(MetaballSurface, NoBlobsGiveEmptySurfaceAndCounterStillAdvances) {
    Blob blob = {0, 0, 0, 8, 0, 0};
    buildMetaballs(&blob, 1);
    ASSERT_GT(metaballSurface.vertexCount, 0);
    int32_t before = metaballSurface.rebuildCount;
    buildMetaballs(nullptr, 0);
    EXPECT_EQ(metaballSurface.rebuildCount, before + 1);
    EXPECT_EQ(metaballSurface.vertexCount, 0);
    EXPECT_EQ(metaballSurface.triangleCount, 0);
    for (const GridPoint& p : fieldGrid) {
        ASSERT_EQ(p.value, 0.0f);
        ASSERT_EQ(p.inside, 0);
    }
}

// For one closed piece of sphere topology, V - E + F equals 2. Every triangle winding outward from
// the centre means the orientation is consistent.
TEST(MetaballSurface, LoneBlobGivesClosedOutwardSphere) {
    const float radius = 10.0f;
    const float centre[3] = {0.5f, -1.25f, 2.0f};
    Blob blob = {centre[0], centre[1], centre[2], radius, 0, 0};
    buildMetaballs(&blob, 1);
    const MetaballSurface& s = metaballSurface;
    ASSERT_GT(s.triangleCount, 100);

    SurfaceTopology topology = analyseSurface();
    ASSERT_TRUE(topology.indicesValid);
    EXPECT_TRUE(topology.closed);
    EXPECT_EQ(topology.usedVertices, s.vertexCount);
    EXPECT_EQ(s.vertexCount - topology.edges + s.triangleCount, 2);
    EXPECT_EQ(topology.components, 1);
    EXPECT_EQ(outwardTriangles(centre), s.triangleCount);

    float sum = 0;
    for (int32_t v = 0; v < s.vertexCount; ++v) {
        float r = distanceFrom(s.vertices[v], centre);
        sum += r;
        // 0.392 r before smoothing; smoothing only pulls inwards a little.
        EXPECT_LT(r, 0.395f * radius);
        EXPECT_GT(r, 0.35f * radius);
        float outward[3] = {s.vertices[v][0] - centre[0], s.vertices[v][1] - centre[1],
                            s.vertices[v][2] - centre[2]};
        const float* n = s.normals[v];
        float cosine = (n[0] * outward[0] + n[1] * outward[1] + n[2] * outward[2]) /
                       (std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) * r);
        EXPECT_GT(cosine, 0.99f) << "normal of vertex " << v;
    }
    // The mean radius must sit near the 0.39 r iso crossing found in the field test.
    EXPECT_NEAR(sum / s.vertexCount, 0.39f * radius, 0.02f * radius);
}

// The expected normal is the unnormalised forward difference f(p) - f(p + 0.01) on each axis,
// which points down the field and so outward. Vertex coordinates are centred, so adding 16 turns
// them into grid coordinates; the test needs at least eight vertices.
TEST(MetaballSurface, NormalIsTheFieldDropOverAHundredthStep) {
    Blob blob = {0, 0, 0, 9, 0, 0};
    buildMetaballs(&blob, 1);
    const float* v = metaballSurface.vertices[7];
    float p[3] = {v[0] + 16, v[1] + 16, v[2] + 16};
    float f = fieldAt(&blob, 1, p[0], p[1], p[2]);
    EXPECT_FLOAT_EQ(metaballSurface.normals[7][0], f - fieldAt(&blob, 1, p[0] + 0.01f, p[1], p[2]));
    EXPECT_FLOAT_EQ(metaballSurface.normals[7][1], f - fieldAt(&blob, 1, p[0], p[1] + 0.01f, p[2]));
    EXPECT_FLOAT_EQ(metaballSurface.normals[7][2], f - fieldAt(&blob, 1, p[0], p[1], p[2] + 0.01f));
}

// Each blob reaches about 6.4 units. At 5 apart they merge into one piece; at 16 apart they cannot
// touch.
TEST(MetaballSurface, OverlappingBlobsMergeIntoOneClosedSurface) {
    Blob blobs[2] = {{-2.5f, 0, 0, 9, 0, 0}, {2.5f, 0.5f, 0, 9, 0, 0}};
    buildMetaballs(blobs, 2);
    SurfaceTopology topology = analyseSurface();
    ASSERT_TRUE(topology.indicesValid);
    EXPECT_TRUE(topology.closed);
    EXPECT_EQ(topology.components, 1);
    EXPECT_EQ(metaballSurface.vertexCount - topology.edges + metaballSurface.triangleCount, 2);

    // Apart, the same blobs give two pieces.
    blobs[0].x = -8, blobs[1].x = 8;
    buildMetaballs(blobs, 2);
    EXPECT_EQ(analyseSurface().components, 2);
}

TEST(MetaballSurface, NegativeBlobDentsTheSurface) {
    // Takes the largest x among vertices within 1 unit of the x axis, which is the surface's
    // extent along +x.
    auto reachAlongX = [] {
        float reach = 0;
        for (int32_t v = 0; v < metaballSurface.vertexCount; ++v) {
            const float* p = metaballSurface.vertices[v];
            if (std::fabs(p[1]) < 1.0f && std::fabs(p[2]) < 1.0f) reach = std::max(reach, p[0]);
        }
        return reach;
    };
    // Building with count 1 uses only the r = 12 sphere, whose crossing near 0.39 * 12 = 4.7
    // exceeds 4.5. The negative blob at x = 6 must pull that extent in by more than 1.
    Blob blobs[2] = {{0, 0, 0, 12, 0, 0}, {6, 0, 0, 6, 1, 0}};
    buildMetaballs(blobs, 1);
    float plain = reachAlongX();
    buildMetaballs(blobs, 2);
    float dented = reachAlongX();
    EXPECT_GT(plain, 4.5f);
    EXPECT_LT(dented, plain - 1.0f);
    SurfaceTopology topology = analyseSurface();
    EXPECT_TRUE(topology.closed);
    EXPECT_EQ(topology.components, 1);
}

// The small blob is rebuilt twice after the big one. The result must match the first build in
// counts, indices, and every vertex within 2.4 of its centre, so no vertex from the big blob's
// build can survive.
TEST(MetaballSurface, LaterRebuildNeverReusesEarlierVertices) {
    Blob big = {3, 3, 3, 11, 0, 0};
    Blob small = {-6, -5, -4, 6, 0, 0};
    buildMetaballs(&small, 1);
    int32_t vertices = metaballSurface.vertexCount;
    int32_t triangles = metaballSurface.triangleCount;
    std::vector<uint32_t> first(metaballSurface.triangles, metaballSurface.triangles + 3 * triangles);

    buildMetaballs(&big, 1);
    // The same blob again: every edge vertex must be made afresh, not taken from the cache.
    buildMetaballs(&small, 1);
    buildMetaballs(&small, 1);
    ASSERT_EQ(metaballSurface.vertexCount, vertices);
    ASSERT_EQ(metaballSurface.triangleCount, triangles);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), metaballSurface.triangles));
    const float centre[3] = {-6, -5, -4};
    for (int32_t v = 0; v < metaballSurface.vertexCount; ++v)
        ASSERT_LT(distanceFrom(metaballSurface.vertices[v], centre), 0.4f * 6);
}
