// The opening's per-frame values, camera, flare and puff positions and object rebuild, checked by
// numbers without a GL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <set>
#include <vector>

#include "geometry/edit_mesh.h"
#include "render/math_helpers.h"
#include "scenes/opening_values.h"

// Counts every allocation of the process, so that a test can see a frame that allocates.
namespace {
int64_t allocationCount = 0;
} // namespace

void* operator new(std::size_t size) {
    ++allocationCount;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Kept out of line: inlined next to a standard allocation, GCC takes the free for a mismatch.
__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// A table with a few chosen entries among spread-out others: 0.5 is the middle of the stream,
// 0 and 1 its two extremes.
std::vector<float> makeRandoms() {
    std::vector<float> randoms(kOpeningRandomCount);
    for (int32_t k = 0; k < kOpeningRandomCount; k++)
        randoms[k] = std::fmod(0.6180339f * static_cast<float>(k) + 0.1f, 1.0f);
    randoms[0] = 0.5f;
    randoms[1] = 0.0f;
    randoms[153] = 1.0f;
    randoms[425] = 1.0f;
    randoms[377] = 0.0f;
    return randoms;
}

struct CurveCase {
    float t;
    float fadeIn, glow, growth, cloudZ;
};

TEST(OpeningCurves, BreakpointsOfFadeGlowGrowthAndCloud) {
    const CurveCase cases[] = {
        {0.0f, 0.0f, 0.0f, 4.0f, -112.0f}, {0.25f, 0.5f, 0.0f, 4.0f, -104.0f},
        {0.5f, 1.0f, 0.0f, 4.0f, -96.0f},  {1.5f, 1.0f, 0.0f, 4.0f, -64.0f},
        {1.75f, 1.0f, 0.5f, 2.0f, -56.0f}, {2.0f, 1.0f, 1.0f, 0.0f, -48.0f},
        {3.0f, 1.0f, 1.0f, 0.0f, -16.0f},  {3.5f, 1.0f, 1.0f, 0.0f, 0.0f},
        {3.74f, 1.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "t = " << c.t);
        const OpeningFrame frame = openingFrameAt(c.t);
        EXPECT_NEAR(frame.fadeIn, c.fadeIn, 1e-6f);
        EXPECT_NEAR(frame.glow, c.glow, 1e-6f);
        EXPECT_NEAR(frame.growth, c.growth, 1e-5f);
        EXPECT_NEAR(frame.cloudZ, c.cloudZ, 1e-4f);
    }
}

TEST(OpeningCurves, WobbleSpringsOpenAfterTheSwing) {
    EXPECT_FLOAT_EQ(openingFrameAt(1.0f).wobble, 0.0f);
    EXPECT_FLOAT_EQ(openingFrameAt(2.0f).wobble, 0.0f);
    EXPECT_FLOAT_EQ(openingFrameAt(2.25f).wobble, 1.0f);
    EXPECT_FLOAT_EQ(openingFrameAt(3.0f).wobble, 1.0f);
    EXPECT_FLOAT_EQ(openingFrameAt(0.0f).camSwing, 0.0f);
    EXPECT_FLOAT_EQ(openingFrameAt(1.0f).camSwing, 0.5f);
    EXPECT_FLOAT_EQ(openingFrameAt(2.0f).camSwing, 1.0f);
}

struct CameraCase {
    float t;
    float eyeX, eyeY, eyeZ;
    float fov, roll;
};

TEST(OpeningCamera, EyeSwingsHalfWayAroundWhileTheLensNarrows) {
    const CameraCase cases[] = {
        {0.0f, 0.0f, 0.0f, -1.0f, 80.0f, -30.0f},
        {1.0f, 1.0f, 1.0f, 0.0f, 80.0f, 30.0f},
        {1.5f, std::sin(kPi * easeCos(0.75f)), std::sin(kPi * easeCos(0.75f)), 2.0f * easeCos(0.75f) - 1.0f,
         55.0f, 30.0f * std::sin(kPi)},
        {1.75f, std::sin(kPi * easeCos(0.875f)), std::sin(kPi * easeCos(0.875f)),
         2.0f * easeCos(0.875f) - 1.0f, 30.0f, 30.0f * std::sin(1.25f * kPi)},
        {2.0f, 0.0f, 0.0f, 1.0f, 30.0f, -30.0f},
        {3.0f, 0.0f, 0.0f, 1.0f, 30.0f, 30.0f},
    };
    for (const CameraCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "t = " << c.t);
        const Camera camera = openingFrameAt(c.t).camera;
        EXPECT_NEAR(camera.eyeX, c.eyeX, 1e-5f);
        EXPECT_NEAR(camera.eyeY, c.eyeY, 1e-5f);
        EXPECT_NEAR(camera.eyeZ, c.eyeZ, 1e-5f);
        EXPECT_NEAR(camera.fov, c.fov, 1e-4f);
        EXPECT_NEAR(camera.roll, c.roll, 1e-4f);
        // Always at the origin, up +y, the default clip planes.
        EXPECT_EQ(camera.targetX, 0.0f);
        EXPECT_EQ(camera.targetY, 0.0f);
        EXPECT_EQ(camera.targetZ, 0.0f);
        EXPECT_EQ(camera.upY, 1.0f);
        EXPECT_FLOAT_EQ(camera.nearPlane, 0.1f);
        EXPECT_FLOAT_EQ(camera.farPlane, 1000.0f);
    }
}

TEST(OpeningObjectPath, FliesPastTheOriginAndTumblesFromOneAndAQuarter) {
    EXPECT_NEAR(openingFrameAt(0.0f).objectZ, 11.0f, 1e-5f);
    EXPECT_NEAR(openingFrameAt(1.1f).objectZ, 0.0f, 1e-5f);
    EXPECT_NEAR(openingFrameAt(0.5f).objectSpin, 15.0f, 1e-5f);
    EXPECT_EQ(openingFrameAt(1.25f).objectTumble, 0.0f);
    EXPECT_NEAR(openingFrameAt(2.25f).objectTumble, 180.0f, 1e-4f);
    EXPECT_NEAR(openingFrameAt(2.0f).discHalfSize, 26.0f, 1e-5f);
    EXPECT_NEAR(openingFrameAt(3.0f).discZ, -24.0f, 1e-4f);
    EXPECT_NEAR(openingFrameAt(3.0f).discAngle, -360.0f, 1e-4f);
    EXPECT_EQ(openingFrameAt(1.4f).discHalfSize, 0.0f);
    EXPECT_EQ(openingFrameAt(1.4f).puffSize, 0.0f);
}

TEST(OpeningFlares, FourFlaresShareEachPairOfRandomsThirtyTwoUnitsApart) {
    const std::vector<float> randoms = makeRandoms();
    std::vector<float> flares(3 * kFlareCount);
    computeFlarePositions(randoms.data(), 1.3f, flares.data());
    for (int32_t i = 0; i < kFlareCount - 1024; i++) {
        const float* a = &flares[3 * i];
        const float* b = &flares[3 * (i + 1024)];
        ASSERT_EQ(a[0], b[0]) << i;
        ASSERT_EQ(a[1], b[1]) << i;
        const float apart = std::fmod(b[2] - a[2] + 128.0f, 128.0f);
        ASSERT_NEAR(apart, 32.0f, 1e-3f) << i;
    }
}

TEST(OpeningFlares, SpreadKeepsAnEmptyCoreAndReachesSeventyUnits) {
    const std::vector<float> randoms = makeRandoms();
    std::vector<float> flares(3 * kFlareCount);
    computeFlarePositions(randoms.data(), 0.7f, flares.data());
    float largest = 0.0f;
    for (int32_t i = 0; i < kFlareCount; i++) {
        for (int32_t axis = 0; axis < 2; axis++) {
            const float v = std::fabs(flares[3 * i + axis]);
            ASSERT_GE(v, 0.16f - 1e-6f) << i;
            largest = std::max(largest, v);
        }
        ASSERT_GE(flares[3 * i + 2], -64.0f);
        ASSERT_LT(flares[3 * i + 2], 64.0f);
    }
    EXPECT_NEAR(largest, 64.0f * 1.05f * 1.05f, 1e-3f);
    // The chosen entries: x from entry i, y from entry i + 153 (wrapping at 1 024).
    EXPECT_NEAR(flares[0], 0.16f, 1e-6f);
    EXPECT_NEAR(flares[1], 70.56f, 1e-3f);
    EXPECT_NEAR(flares[3], -70.56f, 1e-3f);
    EXPECT_EQ(flares[3 * 1000 + 1], flares[3 * 129]); // both read entry 129
    EXPECT_EQ(flares[3 * 871 + 1], flares[3 * 1024]); // both read entry 0
}

TEST(OpeningFlares, DepthsSpreadEvenlyAndTravelAtThirtyTwoUnitsPerPattern) {
    const std::vector<float> randoms = makeRandoms();
    std::vector<float> now(3 * kFlareCount), later(3 * kFlareCount);
    computeFlarePositions(randoms.data(), 0.5f, now.data());
    computeFlarePositions(randoms.data(), 0.5f + 1.0f / 32.0f, later.data());
    // Each flare 1/32 unit behind the one before: 4 096 distinct depths, not sheets of 32.
    std::set<float> depths;
    for (int32_t i = 0; i < kFlareCount; i++) {
        depths.insert(now[3 * i + 2]);
        if (i > 0) {
            const float step = std::fmod(now[3 * i + 2] - now[3 * (i - 1) + 2] + 128.0f, 128.0f);
            ASSERT_NEAR(step, 1.0f / 32.0f, 1e-3f) << i;
        }
        const float moved = std::fmod(later[3 * i + 2] - now[3 * i + 2] + 128.0f, 128.0f);
        ASSERT_NEAR(moved, 1.0f, 1e-3f) << i;
    }
    EXPECT_EQ(depths.size(), static_cast<size_t>(kFlareCount));
}

TEST(OpeningPuffs, AllAtTheCloudCentreUntilTheWobble) {
    const std::vector<float> randoms = makeRandoms();
    std::vector<float> puffs(3 * kPuffCount, 99.0f);
    const OpeningFrame frame = openingFrameAt(1.8f);
    ASSERT_EQ(frame.wobble, 0.0f);
    computePuffPositions(randoms.data(), 1.8f, frame.wobble, frame.cloudZ, puffs.data());
    for (int32_t i = 0; i < kPuffCount; i++) {
        ASSERT_EQ(puffs[3 * i], 0.0f) << i;
        ASSERT_EQ(puffs[3 * i + 1], 0.0f) << i;
        ASSERT_EQ(puffs[3 * i + 2], frame.cloudZ) << i;
    }
}

TEST(OpeningPuffs, OpenCloudFollowsItsSinesAndRandoms) {
    const std::vector<float> randoms = makeRandoms();
    std::vector<float> puffs(3 * kPuffCount);
    const float t = 3.0f, wobble = 1.0f, cloudZ = -16.0f;
    computePuffPositions(randoms.data(), t, wobble, cloudZ, puffs.data());
    auto sq = [](float u) { return u * std::fabs(u); };
    for (int32_t i : {0, 1, 100, 255}) {
        SCOPED_TRACE(i);
        const float a = 2.0f * (randoms[i] - 0.5f);
        const float b = 2.0f * (randoms[i + 425] - 0.5f);
        const float c = 2.0f * (randoms[i + 377] - 0.5f);
        // Table sine against the library's: the table is good to about 1e-5 of a turn.
        EXPECT_NEAR(puffs[3 * i], std::sin(3.2272f * t + 2.418f * i) + 4.0f * sq(a), 2e-3f);
        EXPECT_NEAR(puffs[3 * i + 1], std::sin(4.042f * i + 2.1464f * t) + 4.0f * sq(b), 2e-3f);
        EXPECT_NEAR(puffs[3 * i + 2], std::sin(3.382f * i + 5.5328f * t) + 4.0f * sq(c) + cloudZ, 2e-3f);
    }
    // Entry 425 is 1 and entry 377 is 0: puff 0 is pushed 4 up and 4 back.
    EXPECT_NEAR(puffs[1], std::sin(2.1464f * t) + 4.0f, 2e-3f);
    EXPECT_NEAR(puffs[2], std::sin(5.5328f * t) - 4.0f + cloudZ, 2e-3f);
    // Half the wobble, half the spread about the centre.
    std::vector<float> half(3 * kPuffCount);
    computePuffPositions(randoms.data(), t, 0.5f, cloudZ, half.data());
    EXPECT_NEAR(half[3 * 7], 0.5f * puffs[3 * 7], 1e-5f);
    EXPECT_NEAR(half[3 * 7 + 2] - cloudZ, 0.5f * (puffs[3 * 7 + 2] - cloudZ), 1e-5f);
}

// Quads each row of the table selects on the way to full growth, read off its masks: row 1 four
// cube faces (side bits 53 = +y, -y, -x, +x); row 2 the four caps of row 1 (generation 2, side 1,
// tag 2); row 3 two walls (bits 2 and 8) of each of row 2's four stubs; row 4 the -z face; row 5
// row 4's cap (tag 4); row 6 the +z face. Each selected quad becomes five.
constexpr int32_t kSelectedByRow[kOpeningExtrusionCount] = {4, 4, 8, 1, 1, 1};

int32_t expectedQuads(float growth) {
    int32_t quads = 6;
    for (int32_t row = 0; row < kOpeningExtrusionCount; row++)
        if (growth >= openingExtrusions[row].threshold) quads += 4 * kSelectedByRow[row];
    return quads;
}

TEST(OpeningObject, RowsRunOnceGrowthReachesTheirThresholds) {
    for (float growth : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f}) {
        SCOPED_TRACE(testing::Message() << "growth " << growth);
        EditMesh* mesh = createEditCube(1.0f);
        extrudeOpeningObject(mesh, growth);
        EXPECT_EQ(mesh->quadCount, expectedQuads(growth));
        EXPECT_EQ(mesh->vertexCount, 8 + expectedQuads(growth) - 6); // four corners for four quads
        freeEditMesh(mesh);
    }
    EXPECT_EQ(expectedQuads(4.0f), 82); // all six rows
    EXPECT_EQ(expectedQuads(0.0f), 22); // row 1 alone
}

TEST(OpeningObject, RebuiltObjectIsTriangulatedAndSubdividedTwice) {
    struct Case {
        float t;
        int32_t quads;
    };
    EditMesh* mesh = nullptr;
    for (const Case& c :
         {Case{1.0f, 82}, Case{2.5f, 22}, Case{1.8f, expectedQuads(openingFrameAt(1.8f).growth)}}) {
        SCOPED_TRACE(testing::Message() << "t = " << c.t);
        mesh = rebuildOpeningObject(mesh, openingFrameAt(c.t).growth);
        EXPECT_EQ(mesh->triangulated, 1);
        EXPECT_EQ(mesh->quadCount, 0);
        EXPECT_EQ(mesh->triangleCount, c.quads * 2 * 16);
        EXPECT_EQ(mesh->normals.size(), static_cast<size_t>(mesh->vertexCount));
    }
    freeEditMesh(mesh);
}

TEST(OpeningObject, AfterTheRetractionRowOneLeavesHalfSizeInsetSquares) {
    EditMesh* mesh = createEditCube(1.0f);
    extrudeOpeningObject(mesh, openingFrameAt(2.0f).growth);
    ASSERT_EQ(mesh->vertexCount, 8 + 16);
    // Amount 0: every new corner lies in its cube face, half way to the face's edges.
    for (int32_t v = 8; v < mesh->vertexCount; v++) {
        int32_t onFace = 0, halfWay = 0;
        for (float c : mesh->positions[v]) {
            if (std::fabs(std::fabs(c) - 1.0f) < 1e-6f) onFace++;
            if (std::fabs(std::fabs(c) - 0.5f) < 1e-6f) halfWay++;
        }
        EXPECT_EQ(onFace, 1) << v;
        EXPECT_EQ(halfWay, 2) << v;
    }
    freeEditMesh(mesh);
}

TEST(OpeningObject, FullGrowthReachesTheArmsHeightsFromTheTable) {
    EditMesh* mesh = createEditCube(1.0f);
    extrudeOpeningObject(mesh, 4.0f);
    float minZ = 0.0f, maxZ = 0.0f, maxX = 0.0f;
    for (const EditPoint& p : mesh->positions) {
        minZ = std::min(minZ, p[2]);
        maxZ = std::max(maxZ, p[2]);
        maxX = std::max(maxX, p[0]);
    }
    // +z arm: 2.0 x the face's edge 2 out of the face at 1. -z arm: 3.5 x 2 out, then its cap
    // (edge 2 x taper 0.5 = 1) drawn out by 1.0 x 1.
    EXPECT_NEAR(maxZ, 1.0f + 2.0f * 2.0f, 1e-4f);
    EXPECT_NEAR(minZ, -(1.0f + 3.5f * 2.0f + 1.0f), 1e-4f);
    // The +x stub: 0.25 x 2 out, its cap of edge 1.2 lengthened by 1.0 x 1.2; the spikes point
    // along z, so nothing lies farther out along x.
    EXPECT_NEAR(maxX, 1.0f + 0.5f + 1.2f, 1e-4f);
    freeEditMesh(mesh);
}

TEST(OpeningFrameCost, NoHeapAllocationAfterTheFirstFrame) {
    const std::vector<float> randoms = makeRandoms();
    std::vector<float> flares(3 * kFlareCount), puffs(3 * kPuffCount);
    // The first frame late in the scene: the smallest object, so nothing is warmed up for the rest.
    EditMesh* mesh = rebuildOpeningObject(nullptr, openingFrameAt(3.0f).growth);
    const int64_t before = allocationCount;
    for (float t = 0.0f; t < 3.75f; t += 0.05f) {
        const OpeningFrame frame = openingFrameAt(t);
        computeFlarePositions(randoms.data(), t, flares.data());
        computePuffPositions(randoms.data(), t, frame.wobble, frame.cloudZ, puffs.data());
        mesh = rebuildOpeningObject(mesh, frame.growth);
    }
    EXPECT_EQ(allocationCount, before);
    freeEditMesh(mesh);
}

} // namespace
