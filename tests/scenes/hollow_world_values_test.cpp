// The hollow world's camera, fades and swarm, checked by numbers without a GL context.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "camera_measures.h"
#include "render/math_helpers.h"
#include "scenes/hollow_world_values.h"

namespace {

// A table as the scene's first frame draws it, from a given generator state.
void randomTable(uint32_t state, float* table) {
    // The generator is global, so seeding it first gives the same table on every call; each swarm
    // test gets the table from seed 12345.
    randomState = state;
    fillRandomTable(table, kHollowRandomCount);
}

// ---- Camera ----

TEST(HollowWorldCamera, FliesInAlongTheZAxisLookingAheadWithTheRollAtItsLeftmost) {
    // At t = 0 the eye is on the +z axis at distance 104 and looks down that axis; target z is
    // 56.768 and roll -30.
    const Camera c = hollowWorldCamera(0.0f);
    EXPECT_FLOAT_EQ(c.eyeX, 0.0f);
    EXPECT_FLOAT_EQ(c.eyeY, 0.0f);
    EXPECT_FLOAT_EQ(c.eyeZ, 104.0f);
    EXPECT_NEAR(c.targetX, 0.0f, 1e-6f);
    EXPECT_NEAR(c.targetY, 0.0f, 1e-6f);
    EXPECT_NEAR(c.targetZ, 56.768f, 1e-4f);
    EXPECT_FLOAT_EQ(c.roll, -30.0f);
    EXPECT_FLOAT_EQ(c.fov, 100.0f);
    EXPECT_FLOAT_EQ(c.nearPlane, 0.1f);
    EXPECT_FLOAT_EQ(c.farPlane, 256.0f);
    EXPECT_FLOAT_EQ(c.upX, 0.0f);
    EXPECT_FLOAT_EQ(c.upY, 1.0f);
    EXPECT_FLOAT_EQ(c.upZ, 0.0f);
}

// By t = 0.5 the fly-in has reached distance 24, the eye still on +z, the gaze on the centre and
// the roll back to 0.
TEST(HollowWorldCamera, HalfAPatternInItLooksAtTheCentreFromDistance24Unrolled) {
    const Camera c = hollowWorldCamera(0.5f);
    EXPECT_NEAR(c.eyeX, 0.0f, 1e-6f);
    EXPECT_NEAR(c.eyeY, 0.0f, 1e-6f);
    EXPECT_NEAR(c.eyeZ, 24.0f, 1e-5f);
    EXPECT_NEAR(c.targetX, 0.0f, 1e-4f);
    EXPECT_NEAR(c.targetY, 0.0f, 1e-4f);
    EXPECT_NEAR(c.targetZ, 0.0f, 1e-4f);
    EXPECT_NEAR(c.roll, 0.0f, 1e-4f);
}

// hollowCameraDistance must agree with the eye position of the full camera. The distance comes
// down from 104 to 24 by t = 0.5, holds until 3, dives to 2 by 3.87 and stays there.
TEST(HollowWorldCamera, EyeDistanceFliesInCirclesAndDives) {
    struct Case {
        float t, distance;
    } cases[] = {
        {0.0f, 104.0f}, {0.25f, 29.0f}, {0.5f, 24.0f}, {1.0f, 24.0f}, {2.99f, 24.0f},
        {3.0f, 24.0f},  {3.87f, 2.0f},  {3.9f, 2.0f},  {3.95f, 2.0f}, {3.999f, 2.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(eyeDistance(hollowWorldCamera(c.t)), c.distance, 1e-4f) << "t = " << c.t;
        EXPECT_NEAR(hollowCameraDistance(c.t), c.distance, 1e-4f) << "t = " << c.t;
    }
    // Halfway through the dive, between the circle and the centre.
    const float diving = hollowCameraDistance(3.4f);
    EXPECT_GT(diving, 2.0f);
    EXPECT_LT(diving, 24.0f);
}

// At t = 0.3 the direction is still exactly +z. By 1.5 it has moved off, and at every sixteenth of
// a pattern it keeps unit length.
TEST(HollowWorldCamera, EyeLeavesTheAxisOnlyAfterHalfAPatternAndStaysOnTheSphereOfDirections) {
    float d[3];
    hollowCameraDirection(0.3f, d);
    EXPECT_FLOAT_EQ(d[2], 1.0f);
    hollowCameraDirection(1.5f, d);
    EXPECT_LT(d[2], 0.99f) << "the path has left +z by t = 1.5";
    for (float t = 0.0f; t < 4.0f; t += 0.0625f) {
        hollowCameraDirection(t, d);
        EXPECT_NEAR(length3(d), 1.0f, 1e-5f) << "t = " << t;
    }
}

TEST(HollowWorldCamera, GazeSwingsThroughTheCentreAndSettlesOnIt) {
    // With swing -1 at t = 1 the target is the point opposite the path 0.1 pattern ahead.
    const Camera c = hollowWorldCamera(1.0f);
    float ahead[3];
    hollowCameraDirection(1.1f, ahead);
    // The swing is -1 at t = 1 and +1 at t = 2, where cos(π t) is -1 and +1.
    EXPECT_NEAR(hollowCameraSwing(1.0f), -1.0f, 1e-6f);
    EXPECT_NEAR(c.targetX, -24.0f * ahead[0], 1e-3f);
    EXPECT_NEAR(c.targetY, -24.0f * ahead[1], 1e-3f);
    EXPECT_NEAR(c.targetZ, -24.0f * ahead[2], 1e-3f);
    EXPECT_NEAR(hollowCameraSwing(2.0f), 1.0f, 1e-6f);
    // The last half pattern damps the swing to nothing: the gaze ends on the centre.
    EXPECT_LT(std::fabs(hollowCameraSwing(3.9f)), std::fabs(std::cos(kPi * 3.9f)));
    // Just before t = 4 the target is within 1e-3 of the origin.
    const Camera last = hollowWorldCamera(3.9999f);
    const float target[3] = {last.targetX, last.targetY, last.targetZ};
    EXPECT_LT(length3(target), 1e-3f);
}

// ---- Per-frame values ----

TEST(HollowWorldValues, FadesAndRollFollowTheirTimeline) {
    // Roll swings between -30 and 30. Glow and open stay 1 and solid 0 through 3.5; by 3.75 glow
    // and open are 0 and solid 1. puffFrame is 0 until some time after 2.49, reaches 0.225 at 3,
    // 0.45 at 3.5, and is held at 0.5 from 3.625.
    struct Case {
        float t, roll, glow, open, solid, puffFrame;
    } cases[] = {
        {0.0f, -30.0f, 1.0f, 1.0f, 0.0f, 0.0f},     {0.5f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f},
        {1.0f, 30.0f, 1.0f, 1.0f, 0.0f, 0.0f},      {2.0f, -30.0f, 1.0f, 1.0f, 0.0f, 0.0f},
        {2.5f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f},       {3.0f, 30.0f, 1.0f, 1.0f, 0.0f, 0.225f},
        {3.5f, 0.0f, 1.0f, 1.0f, 0.0f, 0.45f},      {3.625f, -11.4805f, 0.875f, 0.5f, 0.875f, 0.5f},
        {3.75f, -21.2132f, 0.0f, 0.0f, 1.0f, 0.5f}, {3.99f, -29.9853f, 0.0f, 0.0f, 1.0f, 0.5f},
    };
    for (const Case& c : cases) {
        const HollowWorldValues v = hollowWorldValuesAt(c.t);
        EXPECT_NEAR(v.roll, c.roll, 1e-3f) << "t = " << c.t;
        EXPECT_NEAR(v.glow, c.glow, 1e-5f) << "t = " << c.t;
        EXPECT_NEAR(v.open, c.open, 1e-5f) << "t = " << c.t;
        EXPECT_NEAR(v.solid, c.solid, 1e-5f) << "t = " << c.t;
        EXPECT_NEAR(v.puffFrame, c.puffFrame, 1e-5f) << "t = " << c.t;
    }
    // These two bound the glow's drop from 1 to 0.875 between 3.5 and 3.625.
    EXPECT_GT(hollowWorldValuesAt(3.6f).glow, 0.0f) << "the glow lasts until about 3.607";
    EXPECT_LT(hollowWorldValuesAt(3.62f).glow, 1.0f);
}

// ---- Swarm ----

class HollowSwarmTest : public testing::Test {
  protected:
    // Each test gets a new swarm on the heap and the same seeded table.
    void SetUp() override {
        swarm = std::make_unique<HollowSwarm>();
        randomTable(12345u, randoms);
    }
    // Distance from the origin of swarm entry n, read from its x, y, z triple.
    static float radius(const HollowSwarm& s, int32_t n) { return length3(&s.swarmPositions[3 * n]); }

    float randoms[kHollowRandomCount];
    std::unique_ptr<HollowSwarm> swarm;
};

// At t = 0 the odd sparks start from table-driven sizes. Sampled 200 times a pattern, they stay
// within [0, 0.6] and come within 0.01 of both ends.
TEST_F(HollowSwarmTest, OddSparkSizesTwinkleBetweenNothingAndPointSix) {
    computeHollowSwarm(0.0f, randoms, *swarm);
    EXPECT_NEAR(swarm->swarmSizes[kPuffCount + 1], 0.024f, 5e-4f);
    EXPECT_NEAR(swarm->swarmSizes[kPuffCount + 3], 0.404f, 5e-4f);
    float smallest = 1.0f, largest = 0.0f;
    for (float t = 0.0f; t < 4.0f; t += 1.0f / 200.0f) {
        computeHollowSwarm(t, randoms, *swarm);
        for (int32_t j = 1; j < kSparkCount; j += 2) {
            const float size = swarm->swarmSizes[kPuffCount + j];
            ASSERT_GE(size, 0.0f) << "t = " << t << ", spark " << j;
            ASSERT_LE(size, 0.6f) << "t = " << t << ", spark " << j;
            smallest = std::min(smallest, size);
            largest = std::max(largest, size);
        }
    }
    EXPECT_LT(smallest, 0.01f);
    EXPECT_GT(largest, 0.59f);
}

TEST_F(HollowSwarmTest, EvenSparksFlickerBetweenAtlasRowsTwoAndThree) {
    computeHollowSwarm(0.5f, randoms, *swarm);
    EXPECT_EQ(swarm->swarmPictures[kPuffCount + 0], 2);
    EXPECT_EQ(swarm->swarmPictures[kPuffCount + 2], 3);
    // 64 steps a pattern: at step k, spark j reads bit k + j.
    for (int32_t step : {0, 1, 37, 63, 64, 200, 255}) {
        // The extra 1/256 puts t inside step k rather than on its edge. Steps 64, 200 and 255
        // check that the bit index wraps modulo 64.
        computeHollowSwarm(float(step) / 64.0f + 1.0f / 256.0f, randoms, *swarm);
        for (int32_t j = 0; j < kSparkCount; j += 2)
            ASSERT_EQ(swarm->swarmPictures[kPuffCount + j], 2 + flickerBits[(step + j) % 64])
                << "step " << step << ", spark " << j;
    }
    // The twinkling sparks keep row 1 and the puffs row 0.
    EXPECT_EQ(swarm->swarmPictures[kPuffCount + 1], 1);
    EXPECT_EQ(swarm->swarmPictures[0], 0);
}

// Every puff shares the per-frame puffFrame, while every spark entry keeps frame 1 at all times.
TEST_F(HollowSwarmTest, PuffsChangePictureLateWhileSparksShowTheirFirst) {
    struct Case {
        float t, puffFrame;
    } cases[] = {{0.0f, 0.0f}, {2.49f, 0.0f}, {3.0f, 0.225f}, {3.7f, 0.5f}};
    for (const Case& c : cases) {
        computeHollowSwarm(c.t, randoms, *swarm);
        for (int32_t i = 0; i < kPuffCount; ++i)
            ASSERT_NEAR(swarm->swarmFrames[i], c.puffFrame, 1e-6f) << "t = " << c.t << ", puff " << i;
        for (int32_t n = kPuffCount; n < kSwarmCount; ++n)
            ASSERT_EQ(swarm->swarmFrames[n], 1.0f) << "t = " << c.t << ", entry " << n;
    }
}

TEST_F(HollowSwarmTest, EveryPuffLiesInTheShellBetweenRadiusSevenAndFourteen) {
    // The extremes of the table put the puffs on the shell's inner and outer surfaces.
    float zeros[kHollowRandomCount], ones[kHollowRandomCount];
    std::fill(std::begin(zeros), std::end(zeros), 0.0f);
    std::fill(std::begin(ones), std::end(ones), 1.0f);
    struct Case {
        const float* table;
        float inner, outer;
    } cases[] = {{randoms, 7.0f, 14.0f}, {zeros, 7.0f, 7.0f}, {ones, 14.0f, 14.0f}};
    for (const Case& c : cases) {
        for (float t : {0.0f, 0.37f, 1.5f, 3.99f}) {
            computeHollowSwarm(t, c.table, *swarm);
            for (int32_t i = 0; i < kPuffCount; ++i) {
                ASSERT_GE(radius(*swarm, i), c.inner - 1e-3f) << "t = " << t << ", puff " << i;
                ASSERT_LE(radius(*swarm, i), c.outer + 1e-3f) << "t = " << t << ", puff " << i;
            }
        }
    }
    // Each puff wobbles on its own: it moves between two frames close together.
    computeHollowSwarm(1.0f, randoms, *swarm);
    const float before[3] = {swarm->swarmPositions[0], swarm->swarmPositions[1], swarm->swarmPositions[2]};
    computeHollowSwarm(1.05f, randoms, *swarm);
    const float moved[3] = {swarm->swarmPositions[0] - before[0], swarm->swarmPositions[1] - before[1],
                            swarm->swarmPositions[2] - before[2]};
    EXPECT_GT(length3(moved), 0.01f);
    EXPECT_FLOAT_EQ(swarm->swarmSizes[0], 2.0f);
    EXPECT_FLOAT_EQ(swarm->swarmRotations[100], 45.12545f);
}

// The twinkling sparks read index j mod 1003 for the shell and (j + offset) mod 1000 for the
// direction, so no index goes past 1002; NaN anywhere in a position would fail the checks. The
// shell radius is (r² + 0.8) * 18, 14.4 for r = 0 and 32.4 for r = 1; r = 0.5 gives 18.9.
TEST_F(HollowSwarmTest, TwinklingSparksReadTheTableModuloOneThousandAndOneThousandAndThree) {
    // Entries past 1 002 are never read by the twinkling sparks: poison them.
    float table[kHollowRandomCount];
    std::copy(std::begin(randoms), std::end(randoms), table);
    for (int32_t k = 1003; k < kHollowRandomCount; ++k)
        table[k] = std::numeric_limits<float>::quiet_NaN();
    computeHollowSwarm(0.25f, table, *swarm);
    for (int32_t j : {1, 677, 679, 999, 1001, 2001, 2999}) {
        float expected[3] = {table[(j + 321) % 1000] - 0.5f, table[(j + 754) % 1000] - 0.5f,
                             table[(j + 538) % 1000] - 0.5f};
        normalise3(expected);
        const float shell = (table[j % 1003] * table[j % 1003] + 0.8f) * 18.0f;
        const float* p = &swarm->swarmPositions[3 * (kPuffCount + j)];
        for (int32_t axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(p[axis], expected[axis] * shell, 1e-3f) << "spark " << j << ", axis " << axis;
    }
    for (int32_t j = 1; j < kSparkCount; j += 2) {
        const float r = radius(*swarm, kPuffCount + j);
        ASSERT_GE(r, 14.4f - 1e-3f) << "spark " << j;
        ASSERT_LE(r, 32.4f + 1e-3f) << "spark " << j;
    }
}

// Each axis of an even spark is a radius-14 sine whose phase moves with j and with t, z negated.
// Size is fixed at 0.3 and rotation is the roll divided by 360.
TEST_F(HollowSwarmTest, EvenSparksAreStrungAlongADriftingCurveRolledWithTheCamera) {
    for (float t : {0.0f, 1.3f}) {
        computeHollowSwarm(t, randoms, *swarm);
        for (int32_t j : {0, 2, 1000, 2998}) {
            const float* p = &swarm->swarmPositions[3 * (kPuffCount + j)];
            EXPECT_NEAR(p[0], 14.0f * std::sin(0.01717124f * j + t + 2.77248f), 1e-3f)
                << "t " << t << " j " << j;
            EXPECT_NEAR(p[1], 14.0f * std::sin(0.02134127f * j + t + 3.36198f), 1e-3f)
                << "t " << t << " j " << j;
            EXPECT_NEAR(p[2], -14.0f * std::sin(0.01922481f * j + t + 2.63436f), 1e-3f)
                << "t " << t << " j " << j;
            EXPECT_FLOAT_EQ(swarm->swarmSizes[kPuffCount + j], 0.3f);
            EXPECT_NEAR(swarm->swarmRotations[kPuffCount + j], hollowWorldValuesAt(t).roll / 360.0f, 1e-6f);
        }
        // Neighbours on the curve lie close together.
        const float* a = &swarm->swarmPositions[3 * (kPuffCount + 1000)];
        const float* b = &swarm->swarmPositions[3 * (kPuffCount + 1002)];
        const float gap[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
        EXPECT_LT(length3(gap), 1.5f);
    }
}

// ---- Small cubes ----

TEST(HollowWorldSmallCubes, TumbleInsideTheLargeCubeAboutAxesWhoseMiddleComponentIsFixed) {
    // Each cube's axis keeps y = sin(7.352 j) while x changes, and the angle grows by 700 from t =
    // 2.5 to 3.9. Every offset stays within 3 of the large cube's centre.
    for (int32_t j = 0; j < 4; ++j) {
        const SmallCubePose early = smallCubePose(2.5f, j);
        const SmallCubePose late = smallCubePose(3.9f, j);
        EXPECT_FLOAT_EQ(early.axis[1], std::sin(7.352f * j));
        EXPECT_FLOAT_EQ(early.axis[1], late.axis[1]);
        EXPECT_NE(early.axis[0], late.axis[0]);
        EXPECT_NEAR(late.angle - early.angle, 700.0f, 1e-3f);
        for (float t = 2.5f; t < 4.0f; t += 0.05f) {
            const SmallCubePose pose = smallCubePose(t, j);
            for (float offset : pose.offset)
                ASSERT_LE(std::fabs(offset), 3.0f) << "t = " << t << ", cube " << j;
        }
    }
}

} // namespace
