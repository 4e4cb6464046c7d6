// The particle drawers' CPU steps: depth keys, the radix sort, visibility selection and quad corners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "message_box_recorder.h"
#include "particles/particle_batch.h"
#include "render/camera.h"
#include "render/math_helpers.h"

namespace {

// Pairs each key with its input position, so the sorted order can be read back through the
// indices; entries past keys.size() are left untouched.
void loadKeys(const std::vector<float>& keys) {
    for (size_t i = 0; i < keys.size(); ++i)
        depthPairsA[i] = {keys[i], int32_t(i)};
}

// Gives right = +x and up = +y, so unrotated quads lie in the xy plane around each position.
SpriteShape flatShape(const float* positions, const float* rotations, const float* sizes, float scale,
                      int32_t options) {
    return {positions, rotations, sizes, scale, options, {1, 0, 0}, {0, 1, 0}};
}

} // namespace

TEST(RadixSortDepths, OrdersMixedSignsZerosAndEqualKeysStably) {
    const float inf = std::numeric_limits<float>::infinity();
    loadKeys(
        {3.5f, -1.0f, 0.0f, -0.0f, 2.0f, -1.0f, 1e-30f, -100.0f, 3.5f, 100.0f, -inf, inf, -1e-30f, 0.0f});
    radixSortDepths(14);
    const int32_t expectedOrder[14] = {10, 7, 1, 5, 12, 3, 2, 13, 6, 4, 0, 8, 9, 11};
    for (int32_t i = 0; i < 14; ++i)
        EXPECT_EQ(depthPairsA[i].index, expectedOrder[i]) << "position " << i;
    EXPECT_TRUE(std::signbit(depthPairsA[5].key)); // -0.0 below +0.0
    EXPECT_FALSE(std::signbit(depthPairsA[6].key));
}

TEST(RadixSortDepths, MatchesStableSortOnManyKeys) {
    const int32_t count = 5000;
    std::vector<float> keys(count);
    uint32_t state = 99;
    for (float& key : keys) {
        state = state * 69069u + 1u;
        // Few distinct values, so equal keys are common, spread over many magnitudes and both signs.
        key = float(int32_t(state >> 24) - 128) * std::ldexp(1.0f, int32_t((state >> 8) & 15u) - 8);
    }
    loadKeys(keys);
    std::vector<DepthPair> expected(depthPairsA, depthPairsA + count);
    // Equal values by ordinary comparison are split only by sign, putting -0.0 before +0.0; the
    // stable sort keeps input order for the remaining ties.
    std::stable_sort(expected.begin(), expected.end(), [](const DepthPair& a, const DepthPair& b) {
        if (a.key != b.key) return a.key < b.key;
        return std::signbit(a.key) && !std::signbit(b.key);
    });
    radixSortDepths(count);
    for (int32_t i = 0; i < count; ++i) {
        ASSERT_EQ(depthPairsA[i].index, expected[i].index) << "position " << i;
        ASSERT_EQ(depthPairsA[i].key, expected[i].key);
    }
}

// The keys run from kMaxParticles down to 1, so after sorting only the first kMaxParticles
// entries, index kMaxParticles - 1 (key 1) leads and index 0 ends the range.
TEST(RadixSortDepths, TooManyEntriesIsReportedAndSortsOnlyWhatFits) {
    ContinuableErrors continuable;
    for (int32_t i = 0; i < kMaxParticles; ++i)
        depthPairsA[i] = {float(kMaxParticles - i), i};
    radixSortDepths(kMaxParticles + 1);
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "dumbass");
    EXPECT_EQ(depthPairsA[0].index, kMaxParticles - 1);
    EXPECT_EQ(depthPairsA[kMaxParticles - 1].index, 0);
}

// The view direction is (0, 0, 2), and the keys fit dot(p - eye, dir) / |dir|^2. For example, (0,
// 0, 7) gives 4 * 2 / 4 = 2, and (1, 2, 2) gives -2 / 4 = -0.5.
TEST(DepthKeys, DistanceAlongTheViewInEyeTargetLengths) {
    Camera camera = defaultCamera(1.0f);
    camera.eyeX = 1, camera.eyeY = 2, camera.eyeZ = 3;
    camera.targetX = 1, camera.targetY = 2, camera.targetZ = 5;
    const float positions[] = {0, 0, 7, 9, -4, 3, 1, 2, 2, 5, 5, 4};
    computeDepthKeys(positions, 4, camera);
    const float expected[4] = {2.0f, 0.0f, -0.5f, 0.5f};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(depthPairsA[i].key, expected[i]);
        EXPECT_EQ(depthPairsA[i].index, i);
    }
}

// Only keys above zero survive, so NaN, both zeros and negatives are dropped. The survivors land
// in depthPairsB in reverse input order, giving indices 6, 4, 0.
TEST(Selection, KeepsStrictlyPositiveKeysFromTheBack) {
    loadKeys({1.0f, 0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f, -0.0f, 1e-20f});
    ASSERT_EQ(selectVisibleParticles(7), 3);
    EXPECT_EQ(depthPairsB[0].index, 6);
    EXPECT_EQ(depthPairsB[1].index, 4);
    EXPECT_EQ(depthPairsB[2].index, 0);
    EXPECT_EQ(depthPairsB[1].key, 0.5f);
}

TEST(QuadCorners, AxisAlignedSquareWithoutRotation) {
    ParticleTables tables{};
    buildParticleTables(tables);
    const float positions[] = {1, 2, 3};
    const float sizes[] = {2.0f};
    const float rotations[] = {0.3f};
    const DepthPair list[] = {{1.0f, 0}};
    // Rotations are ignored without PARTICLE_ROTATE.
    for (const float* spin : {static_cast<const float*>(nullptr), rotations}) {
        float v[12];
        buildQuadCorners(tables, flatShape(positions, spin, sizes, 0.5f, PARTICLE_SORT), list, 1, v);
        // Size 2 x 0.5 puts every corner at distance 1 from the centre.
        const float h = std::sqrt(0.5f);
        const float expected[12] = {1 - h, 2 + h, 3, 1 + h, 2 + h, 3, 1 + h, 2 - h, 3, 1 - h, 2 - h, 3};
        for (int32_t c = 0; c < 12; ++c)
            EXPECT_NEAR(v[c], expected[c], 1e-6f) << c;
    }
}

TEST(QuadCorners, FollowTheBillboardAxes) {
    ParticleTables tables{};
    buildParticleTables(tables);
    const float positions[] = {0, 0, 0};
    const DepthPair list[] = {{1.0f, 0}};
    // A view turned 90 degrees about y: its x axis is -z in particle space, its y axis +y.
    const float modelview[16] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -5, 1};
    SpriteShape shape = flatShape(positions, nullptr, nullptr, 1.0f, 0);
    // Read column-major, the matrix's first row is (0, 0, -1) and its second (0, 1, 0); these
    // become the right and up axes. Corner 0 is then -h * right + h * up = (0, h, h).
    billboardAxes(modelview, shape.right, shape.up);
    float v[12];
    buildQuadCorners(tables, shape, list, 1, v);
    const float h = std::sqrt(0.5f);
    EXPECT_NEAR(v[0], 0, 1e-6f);
    EXPECT_NEAR(v[1], h, 1e-6f);
    EXPECT_NEAR(v[2], h, 1e-6f); // corner 0 is -h along the view's x axis, which is -z
}

TEST(QuadCorners, RotationPicksTheTableAngle) {
    ParticleTables tables{};
    buildParticleTables(tables);
    const float positions[] = {0, 0, 0};
    const float rotations[] = {0.25f};
    const DepthPair list[] = {{1.0f, 0}};
    float v[12];
    // With no sizes array, the scale of 2 alone sets the corner distance. Each expected corner is
    // the previous one turned by a quarter turn.
    buildQuadCorners(tables, flatShape(positions, rotations, nullptr, 2.0f, PARTICLE_ROTATE), list, 1, v);
    // truncate(0.25 x 1023) = 255: theta = 255 x 2 pi / 1024 - pi / 4.
    const double theta = 255 * 2 * M_PI / 1024 - M_PI / 4;
    const float st = float(2 * std::sin(theta)), ct = float(2 * std::cos(theta));
    const float expected[12] = {st, ct, 0, ct, -st, 0, -st, -ct, 0, -ct, st, 0};
    for (int32_t c = 0; c < 12; ++c)
        EXPECT_NEAR(v[c], expected[c], 1e-5f) << c;
}

// Starting the generator from 0 makes the table contents fixed for the checks that follow.
TEST(QuadCorners, RandomAnglesComeFromTheGeneratorAtFirstUseAndRepeatEveryTenTwentyFour) {
    randomState = 0;
    ParticleTables tables{};
    buildParticleTables(tables);
    EXPECT_EQ(tables.randomAngles[0], 0);
    EXPECT_EQ(tables.randomAngles[1], 0);
    EXPECT_EQ(tables.randomAngles[2], 3628);
    uint32_t stateAfter = randomState;
    buildParticleTables(tables); // built once only
    EXPECT_EQ(randomState, stateAfter);

    // All positions are zero and particles 2 and 1026 are 1024 apart, so both use the same table
    // entry and must give identical corners.
    std::vector<float> positions(3 * 1027, 0.0f);
    const DepthPair list[] = {{1.0f, 2}, {1.0f, 1026}};
    float v[24];
    buildQuadCorners(tables, flatShape(positions.data(), nullptr, nullptr, 1.0f, PARTICLE_ROTATE), list, 2,
                     v);
    // Particle 2 turns by table entry 3628 mod 1024 = 556, as does particle 1026.
    EXPECT_NEAR(v[0], tables.sines[556], 1e-6f);
    EXPECT_NEAR(v[1], tables.cosines[556], 1e-6f);
    for (int32_t c = 0; c < 12; ++c)
        EXPECT_EQ(v[c], v[12 + c]);
}

// With angle 0 the corner-0 entry is sine -sqrt(0.5) and cosine sqrt(0.5), which is the -pi/4
// offset also seen in the rotation test.
TEST(ParticleShapes, AreMadeWithoutTouchingTheGenerator) {
    ParticleTables tables{};
    const uint32_t stateBefore = randomState;
    buildParticleShapes(tables);
    EXPECT_EQ(randomState, stateBefore) << "the shapes draw nothing from the shared generator";
    EXPECT_FALSE(tables.built);
    EXPECT_TRUE(tables.shapesBuilt);
    EXPECT_NEAR(tables.sines[0], -std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(tables.cosines[0], std::sqrt(0.5f), 1e-6f);

    // The first draw's tables take the same 1024 values whether or not the shapes came first.
    ParticleTables fresh{};
    buildParticleTables(tables);
    const uint32_t stateAfter = randomState;
    randomState = stateBefore;
    buildParticleTables(fresh);
    EXPECT_EQ(randomState, stateAfter);
    for (int32_t j = 0; j < kAngleSteps; ++j) {
        ASSERT_EQ(tables.randomAngles[j], fresh.randomAngles[j]) << j;
        ASSERT_EQ(tables.sines[j], fresh.sines[j]) << j;
        ASSERT_EQ(tables.cosines[j], fresh.cosines[j]) << j;
    }
}
