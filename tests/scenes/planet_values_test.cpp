// The planet scene's numbers without GL: cameras, per-frame values, the forest and the stars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "camera_measures.h"
#include "geometry/noise_spheres.h"
#include "render/math_helpers.h"
#include "scenes/planet_values.h"

namespace {

// Every field is compared with EXPECT_EQ, so the two cameras must match bit for bit, not just
// nearly; a failure is tagged with the demo time so a sweep shows where the match first breaks.
void expectSameCamera(const Camera& a, const Camera& b, float demoTime) {
    EXPECT_EQ(a.eyeX, b.eyeX) << "T = " << demoTime;
    EXPECT_EQ(a.eyeY, b.eyeY) << "T = " << demoTime;
    EXPECT_EQ(a.eyeZ, b.eyeZ) << "T = " << demoTime;
    EXPECT_EQ(a.targetX, b.targetX) << "T = " << demoTime;
    EXPECT_EQ(a.targetY, b.targetY) << "T = " << demoTime;
    EXPECT_EQ(a.targetZ, b.targetZ) << "T = " << demoTime;
    EXPECT_EQ(a.upX, b.upX) << "T = " << demoTime;
    EXPECT_EQ(a.upY, b.upY) << "T = " << demoTime;
    EXPECT_EQ(a.upZ, b.upZ) << "T = " << demoTime;
    EXPECT_EQ(a.nearPlane, b.nearPlane) << "T = " << demoTime;
    EXPECT_EQ(a.farPlane, b.farPlane) << "T = " << demoTime;
    EXPECT_EQ(a.fov, b.fov) << "T = " << demoTime;
    EXPECT_EQ(a.roll, b.roll) << "T = " << demoTime;
}

// Used to test that a vertex lies in the plane across a trunk (dot with the trunk axis near zero)
// and to project a triangle's centre onto that axis.
float dot3(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The forest as the scene makes it on a first frame, from a fixed point of the generator.
struct GeneratedForest {
    // The forest as generateForest fills it from the generator state set in forestFromState.
    PlanetForest forest;
    // generateForest's return value, which the first forest test reads as the number of places
    // tried before the forest was full.
    int32_t candidates;
};
// The forest lives in one static, so each call overwrites the forest any earlier caller still
// holds a reference to; each test uses one forest at a time. The same state always gives the same
// forest, as TheForestFollowsTheSharedGeneratorsState checks.
const GeneratedForest& forestFromState(uint32_t state) {
    static GeneratedForest made;
    latticeNoise(0, 0, 0); // the planet has shuffled the noise long before the scene's first frame
    randomState = state;
    made.candidates = generateForest(&made.forest);
    return made;
}

// ---- Cameras ----

TEST(PlanetCamera, AtTheSceneStartTheOrbitIsAtItsFirstPulseWindow) {
    // Scene time is demo time minus 4 throughout, so (0, 4) is the scene's first settled frame.
    const Camera c = orbitCamera(0.0f, 4.0f);
    EXPECT_NEAR(eyeDistance(c), 323.0f, 0.01f);
    // The angle is 0.1 × 4.14127 ≈ 0.414 radians here.
    EXPECT_FLOAT_EQ(orbitAngle(0.0f, 4.0f), 4.14127f * 0.1f) << "c = 0.1";
    EXPECT_FLOAT_EQ(c.fov, 60.0f);
    EXPECT_FLOAT_EQ(c.roll, 0.0f);
    EXPECT_FLOAT_EQ(c.nearPlane, 2.0f);
    EXPECT_FLOAT_EQ(c.farPlane, 1800.0f);
    // Up points away from the planet, the camera looks at a point 100 from the centre.
    EXPECT_NEAR(c.upX * c.eyeX + c.upY * c.eyeY + c.upZ * c.eyeZ, eyeDistance(c), 0.01f);
    // The look-at point is 100 from the centre, not the centre itself, so the view grazes the
    // planet.
    const float target[3] = {c.targetX, c.targetY, c.targetZ};
    EXPECT_NEAR(length3(target), 100.0f, 0.001f);
}

TEST(PlanetCamera, DuringTheCrossFadeTheCameraIsPulledFarBack) {
    // Scene time −0.5 is demo time 3.5, before the scene has settled. Each figure is its T = 4
    // value plus 512: near 2 + 512 = 514, far 1800 + 512 = 2312, distance 323 + 512 = 835. That
    // 512 is the approach the frame table gives at T = 3.5.
    const Camera c = planetCamera(-0.5f, 3.5f);
    EXPECT_FLOAT_EQ(c.nearPlane, 514.0f);
    EXPECT_FLOAT_EQ(c.farPlane, 2312.0f);
    EXPECT_NEAR(eyeDistance(c), 835.0f, 0.01f);
}

TEST(PlanetCamera, OrbitAloneUntil1275AndSwoopAloneFrom1375) {
    // 4097 samples from 3.5 to exactly 12.75 inclusive; up to there the blended camera must be the
    // orbit camera exactly.
    for (int i = 0; i <= 4096; i++) {
        const float demoTime = 3.5f + 9.25f * static_cast<float>(i) / 4096.0f;
        expectSameCamera(planetCamera(demoTime - 4.0f, demoTime), orbitCamera(demoTime - 4.0f, demoTime),
                         demoTime);
    }
    // 256 samples from 13.75 to just under 14, where the blended camera must be the swoop exactly.
    for (int i = 0; i < 256; i++) {
        const float demoTime = 13.75f + 0.25f * static_cast<float>(i) / 256.0f;
        const float t = demoTime - 4.0f;
        // The swoop is given the orbit's current angle, the same angle planetCamera uses.
        expectSameCamera(planetCamera(t, demoTime), swoopCamera(demoTime, orbitAngle(t, demoTime)), demoTime);
    }
}

TEST(PlanetCamera, BetweenTheTwoEveryFieldIsTheCosineBlend) {
    const float demoTime = 13.25f; // halfway: the weight is exactly one half
    const float t = demoTime - 4.0f;
    const Camera o = orbitCamera(t, demoTime);
    const Camera s = swoopCamera(demoTime, orbitAngle(t, demoTime));
    const Camera c = planetCamera(t, demoTime);
    EXPECT_NEAR(c.eyeY, 0.5f * (o.eyeY + s.eyeY), 1e-3f);
    EXPECT_NEAR(c.upY, 0.5f * (o.upY + s.upY), 1e-6f);
    EXPECT_NEAR(c.nearPlane, 0.5f * (o.nearPlane + s.nearPlane), 1e-5f);
    // The far plane is checked against a fixed 1650 rather than the mean of the two cameras.
    EXPECT_NEAR(c.farPlane, 1650.0f, 1e-3f);
    EXPECT_NEAR(c.fov, 0.5f * (o.fov + s.fov), 1e-4f);
    EXPECT_NEAR(c.roll, 0.5f * (o.roll + s.roll), 1e-2f);
}

TEST(PlanetCamera, TheSwoopGoesUnderTheSouthPoleRollingTwoTurnsPerPattern) {
    // At T = 13.75, with q = √0.5 ≈ 0.707: the eye is at y ≈ −(141.4 + 86) = −227.4 and the near
    // plane is ≈ 2 − 1.379 = 0.621. The roll is 1260°, which at two turns (720°) per pattern is
    // 1.75 patterns of roll.
    const Camera s = swoopCamera(13.75f, 1.0f);
    const float q = std::sqrt(0.5f);
    EXPECT_FLOAT_EQ(s.eyeY, -(200.0f * q + 86.0f));
    EXPECT_FLOAT_EQ(s.targetY, -70.0f);
    EXPECT_FLOAT_EQ(s.nearPlane, 2.0f - 1.95f * q);
    EXPECT_FLOAT_EQ(s.roll, 720.0f * 1.75f);
    EXPECT_FLOAT_EQ(s.fov, 70.0f);
    // The eye lies within about 0.01 of the Y axis, so it sits almost straight under the pole.
    EXPECT_LT(std::hypot(s.eyeX, s.eyeZ), 0.0101f);
}

TEST(PlanetCamera, BlendedNearPlaneStaysAboveAThirdOverTheWholeScene) {
    float lowest = 1e9f;
    // 81920 samples over T 3.5 to 14. The ASSERT stops at the first non-finite near plane, since a
    // NaN would fail every min comparison after it.
    for (int i = 0; i < 10 * 8192; i++) {
        const float demoTime = 3.5f + 10.5f * static_cast<float>(i) / (10.0f * 8192.0f);
        const float nearPlane = planetCamera(demoTime - 4.0f, demoTime).nearPlane;
        ASSERT_TRUE(std::isfinite(nearPlane)) << "T = " << demoTime;
        lowest = std::min(lowest, nearPlane);
    }
    // The lowest near plane must fall in the narrow band 0.32 to 0.34. This is below the 0.621 the
    // swoop alone gives at 13.75.
    EXPECT_GT(lowest, 0.32f);
    EXPECT_LT(lowest, 0.34f) << "the swoop does come close";
}

// ---- Per-frame values ----

TEST(PlanetFrame, EveryPulseIsExactlyOneFromT12) {
    // 2048 samples over [12, 14); the pulses must equal 1 exactly, not nearly.
    for (int i = 0; i < 2048; i++) {
        const float demoTime = 12.0f + 2.0f * static_cast<float>(i) / 2048.0f;
        const PlanetFrame f = planetFrameAt(demoTime - 4.0f, demoTime);
        EXPECT_EQ(f.planetPulse, 1.0f) << demoTime;
        EXPECT_EQ(f.treePulse, 1.0f) << demoTime;
        EXPECT_EQ(f.tendrilPulse, 1.0f) << demoTime;
    }
}

TEST(PlanetFrame, BeforeT12ThePulsesBeatOncePerBarWithinOnePointFivePercent) {
    // The starting values lie outside any possible pulse, so the first sample sets both.
    float lowest = 2.0f, highest = 0.0f;
    for (int i = 0; i < 4096; i++) {
        const float demoTime = 3.5f + 8.5f * static_cast<float>(i) / 4096.0f;
        const PlanetFrame f = planetFrameAt(demoTime - 4.0f, demoTime);
        for (float p : {f.planetPulse, f.treePulse, f.tendrilPulse}) {
            lowest = std::min(lowest, p);
            highest = std::max(highest, p);
        }
        // A bar later the beat repeats (before t = 0 the remainder is negative and the beat differs).
        const PlanetFrame g = planetFrameAt(demoTime - 4.0f + 0.25f, demoTime + 0.25f);
        // Both samples must lie between T = 4 and 12, where the beat runs.
        if (demoTime >= 4.0f && demoTime + 0.25f < 12.0f) {
            EXPECT_NEAR(g.tendrilPulse, f.tendrilPulse, 1e-3f) << demoTime;
        }
    }
    // These make sure the pulse really moves, at least 1% either way.
    EXPECT_LT(lowest, 0.99f);
    EXPECT_GT(highest, 1.01f);
    // The limits are 1 ± 0.015 × 2.9, that is 0.9565 to 1.0435.
    EXPECT_GT(lowest, 1.0f - 0.015f * 2.9f);
    EXPECT_LT(highest, 1.0f + 0.015f * 2.9f);
}

struct FrameCase {
    // A demo time and the values planetFrameAt must give there, in the order of the table's
    // header.
    float demoTime;
    float space, starGrow, swell, approach, starSize, trail;
};

TEST(PlanetFrame, FadesSwellApproachAndTrailsFollowTheClock) {
    // Worked values. approach falls from 512 at T = 3.5 to 128 a quarter pattern on, and is 0 from
    // T = 4. space and starGrow run from 0 at T = 11 to 1 at 12. starSize peaks at 30 at T = 12
    // and settles at 20 by 12.25. trail rises to 1 at 13.5 and falls to nearly 0 just before 14.
    const FrameCase cases[] = {
        // T       space  grow  swell  approach starSize trail
        {3.5f, 0.0f, 0.0f, 0.0f, 512.0f, 0.0f, 0.0f},    {3.75f, 0.0f, 0.0f, 0.0f, 128.0f, 0.0f, 0.0f},
        {4.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},      {11.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {11.5f, 0.5f, 0.5f, 0.0f, 0.0f, 10.0f, 0.0f},    {12.0f, 1.0f, 1.0f, 1.0f, 0.0f, 30.0f, 0.0f},
        {12.1f, 1.0f, 1.0f, 0.36f, 0.0f, 23.6f, 0.1f},   {12.25f, 1.0f, 1.0f, 0.0f, 0.0f, 20.0f, 0.25f},
        {12.5f, 1.0f, 1.0f, 0.0f, 0.0f, 20.0f, 0.5f},    {13.5f, 1.0f, 1.0f, 0.0f, 0.0f, 20.0f, 1.0f},
        {13.875f, 1.0f, 1.0f, 0.0f, 0.0f, 20.0f, 0.75f}, {13.999f, 1.0f, 1.0f, 0.0f, 0.0f, 20.0f, 0.00798f},
    };
    // Each field has its own tolerance; trail's is the loosest, at 2e-3.
    for (const FrameCase& c : cases) {
        const PlanetFrame f = planetFrameAt(c.demoTime - 4.0f, c.demoTime);
        EXPECT_NEAR(f.space, c.space, 1e-5f) << "T = " << c.demoTime;
        EXPECT_NEAR(f.starGrow, c.starGrow, 1e-5f) << "T = " << c.demoTime;
        EXPECT_NEAR(f.swell, c.swell, 1e-4f) << "T = " << c.demoTime;
        EXPECT_NEAR(f.approach, c.approach, 1e-3f) << "T = " << c.demoTime;
        EXPECT_NEAR(f.starSize, c.starSize, 1e-3f) << "T = " << c.demoTime;
        EXPECT_NEAR(f.trail, c.trail, 2e-3f) << "T = " << c.demoTime;
    }
}

// ---- The forest ----

TEST(PlanetForest, FiveHundredTwelveTreesOffTheSouthCapInTheContinentBand) {
    // Seed 12345. More than twice kForestSize candidates must have been tried before the forest
    // was full.
    const GeneratedForest& made = forestFromState(12345u);
    EXPECT_GT(made.candidates, 2 * kForestSize) << "most candidates fall in the sea or on the mountains";
    // cos(0.9π) ≈ −0.951, so no tree stands within 0.1π (18°) of the south pole.
    const float lowestY = std::cos(0.9f * kPi);
    int north = 0;
    for (int32_t j = 0; j < kForestSize; j++) {
        const float* base = &made.forest.treeBases[j * 3];
        float d[3] = {base[0], base[1], base[2]};
        normalise3(d);
        EXPECT_GE(d[1], lowestY - 1e-5f) << "tree " << j << " stands on the south polar cap";
        const float u = forestTerrain(d);
        // Ground values must lie in 0.51 to 0.65, with 2e-3 of slack for float rounding.
        EXPECT_TRUE(u >= 0.51f - 2e-3f && u <= 0.65f + 2e-3f) << "tree " << j << " on ground " << u;
        // Counts trees in the northern half; the checks below demand trees in both halves.
        north += d[1] > 0.0f;
    }
    EXPECT_GT(north, 0);
    EXPECT_LT(north, kForestSize) << "the southern continents carry trees too";
}

TEST(PlanetForest, TrunksRiseAlongTheRadiusFromBelowTheGroundToBelowTheCrown) {
    // Each tree base stands 8 above the ground along its radius; the trunk runs from 2 below the
    // ground to 5 above it.
    const GeneratedForest& made = forestFromState(777u);
    for (int32_t j = 0; j < kForestSize; j++) {
        const float* base = &made.forest.treeBases[j * 3];
        const float* bottom = &made.forest.treeTrunks[j * 6];
        const float* top = bottom + 3;
        const float ground = length3(base) - 8.0f;
        // Ground values 0.51 .. 0.65 lie on the lower slopes: radius 40 b + 80 with b 0.525 .. 0.627.
        EXPECT_GE(ground, 100.99f) << j;
        EXPECT_LE(ground, 105.06f) << j;
        EXPECT_NEAR(length3(bottom), ground - 2.0f, 1e-3f) << j;
        EXPECT_NEAR(length3(top), ground + 5.0f, 1e-3f) << j;
        for (int axis = 0; axis < 3; axis++) {
            // Dividing each point by its own radius compares unit directions, so base, bottom and
            // top lie on one ray from the centre.
            EXPECT_NEAR(bottom[axis] / (ground - 2.0f), base[axis] / (ground + 8.0f), 1e-5f) << j;
            EXPECT_NEAR(top[axis] / (ground + 5.0f), base[axis] / (ground + 8.0f), 1e-5f) << j;
        }
        // The pictures go in pairs through four kinds: trees 0 and 1 get 0, trees 2 and 3 get 1,
        // and trees 8 and 9 get 0 again.
        EXPECT_EQ(made.forest.treePictures[j], (j / 2) % 4) << j;
        EXPECT_EQ(made.forest.treeFrames[j], 0.0f) << j;
    }
}

// Every trunk a closed square tube: feet 2 size from the bottom and tops size from the top in
// their colours, each side two triangles, all facing out, so culling either way treats them alike.
TEST(PlanetForest, TrunkTrianglesCloseASquareTubeFacingOneWay) {
    // Forty trunks, with growth spread evenly from 0.05 to 1, so the check covers both tiny and
    // full-grown trunks.
    const GeneratedForest& made = forestFromState(777u);
    constexpr int32_t kCount = 40;
    float growth[kCount];
    for (int32_t j = 0; j < kCount; j++)
        growth[j] = 0.05f + 0.95f * static_cast<float>(j) / (kCount - 1);
    // Static, to keep the large vertex arrays off the stack.
    static float positions[kCount * kTrunkVertices * 3];
    static float colours[kCount * kTrunkVertices * 4];
    buildTrunkTriangles(made.forest.treeTrunks, growth, kCount, positions, colours);
    for (int32_t j = 0; j < kCount; j++) {
        const float* bottom = &made.forest.treeTrunks[j * 6];
        const float* top = bottom + 3;
        const float up[3] = {top[0] - bottom[0], top[1] - bottom[1], top[2] - bottom[2]};
        int32_t feet = 0;
        for (int32_t v = 0; v < kTrunkVertices; v++) {
            const float* p = &positions[(j * kTrunkVertices + v) * 3];
            const float* c = &colours[(j * kTrunkVertices + v) * 4];
            const float fromBottom[3] = {p[0] - bottom[0], p[1] - bottom[1], p[2] - bottom[2]};
            const float fromTop[3] = {p[0] - top[0], p[1] - top[1], p[2] - top[2]};
            // A foot vertex lies 2 × growth from the trunk's bottom, in the plane across the axis;
            // a crown vertex lies growth from the top.
            const bool foot = std::abs(length3(fromBottom) - 2.0f * growth[j]) < 1e-3f &&
                              std::abs(dot3(fromBottom, up)) < 1e-3f;
            const bool crown =
                std::abs(length3(fromTop) - growth[j]) < 1e-3f && std::abs(dot3(fromTop, up)) < 1e-3f;
            // Each vertex must be exactly one of the two, never both or neither.
            ASSERT_TRUE(foot != crown) << "tree " << j << " vertex " << v;
            EXPECT_TRUE(std::equal(c, c + 4, foot ? kTrunkFootColour : kTrunkTopColour)) << j << " " << v;
            feet += foot;
        }
        EXPECT_EQ(feet, kTrunkVertices / 2) << j;
        float area = 0.0f;
        // Each group of three vertices is taken as one triangle, and the first eight triangles are
        // checked.
        for (int32_t i = 0; i < 8; i++) {
            const float* a = &positions[(j * kTrunkVertices + 3 * i) * 3];
            const float* b = a + 3;
            const float* c = a + 6;
            const float ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const float ac[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            float normal[3];
            cross3(ab, ac, normal);
            // Outward is away from the axis through the triangle's centre.
            const float centre[3] = {(a[0] + b[0] + c[0]) / 3 - bottom[0],
                                     (a[1] + b[1] + c[1]) / 3 - bottom[1],
                                     (a[2] + b[2] + c[2]) / 3 - bottom[2]};
            // along is the centre's fraction of the way up the axis, so out is the centre's offset
            // straight out from the axis.
            const float along = dot3(centre, up) / dot3(up, up);
            const float out[3] = {centre[0] - along * up[0], centre[1] - along * up[1],
                                  centre[2] - along * up[2]};
            const float facing = dot3(normal, out);
            // The first triangle's sign is the reference, so the test asks that all triangles face
            // one way, not which way.
            if (i == 0) area = facing;
            EXPECT_GT(facing * area, 0.0f) << "tree " << j << " triangle " << i;
        }
    }
}

TEST(PlanetForest, TheForestFollowsTheSharedGeneratorsState) {
    PlanetForest first;
    PlanetForest again;
    PlanetForest other;
    // The noise is shuffled first, as in forestFromState, so every run starts from the same noise.
    latticeNoise(0, 0, 0);
    randomState = 99u;
    generateForest(&first);
    const uint32_t after = randomState;
    randomState = 99u;
    generateForest(&again);
    // Rerunning from the same state must leave the generator in the same state afterward.
    EXPECT_EQ(randomState, after);
    randomState = 100u;
    generateForest(&other);
    int same = 0, moved = 0;
    for (int32_t i = 0; i < kForestSize * 3; i++) {
        same += first.treeBases[i] == again.treeBases[i];
        moved += first.treeBases[i] != other.treeBases[i];
    }
    EXPECT_EQ(same, kForestSize * 3);
    // One step of the seed must move more than a third of all base coordinates.
    EXPECT_GT(moved, kForestSize);
}

struct TerrainCase {
    // The direction is a unit vector in the x–y plane.
    float y;          // direction (sqrt(1 - y^2), y, 0)
    // The expected terrain is noiseShare times forestNoise plus offset.
    float noiseShare; // terrain = noiseShare x noise + offset
    float offset;
};

TEST(PlanetForest, TheSouthPoleIsFlattenedAndTheSouthernAxisLoweredThenRaised) {
    // Part of each offset is (1 − noiseShare) × 0.5, from the pull toward 0.5: at y = −0.95 that
    // is 0.25 of the 0.30020.
    const TerrainCase cases[] = {
        {0.7f, 1.0f, 0.0f},         // north: the noise as it is
        {-0.5f, 1.0f, 0.0f},        // far from the axis: no change
        {-0.95f, 0.5f, 0.30020f},   // half pulled to 0.5, raised near the axis
        {-0.99f, 0.1f, 0.63715f},   // nearly flat
        {-0.998f, 0.02f, 0.59228f}, // lowered right at the axis, raised more
        {-1.0f, 0.0f, 0.4f},        // the pole itself: 0.5 - 0.4 + 0.3
    };
    for (const TerrainCase& c : cases) {
        const float d[3] = {std::sqrt(1.0f - c.y * c.y), c.y, 0.0f};
        EXPECT_NEAR(forestTerrain(d), c.noiseShare * forestNoise(d) + c.offset, 1e-4f) << "y = " << c.y;
    }
}

TEST(PlanetForest, TheNoiseIsThePlanetsFourOctaves) {
    // The noise must be shuffled before the expected octaves are sampled, or they would read
    // another table.
    latticeNoise(0, 0, 0);
    const float d[3] = {0.6f, 0.0f, 0.8f};
    // d[1] is 0, so each octave's y coordinate is a constant. x and z are scaled, offset and cut
    // toward zero by the cast.
    const int32_t o1 = latticeNoise(static_cast<int32_t>(0.6f * 3216.0f + 105.0f), -2771,
                                    static_cast<int32_t>(0.8f * 2256.0f + 471.0f));
    const int32_t o2 = latticeNoise(static_cast<int32_t>(0.6f * 3936.0f + 573.0f), -489,
                                    static_cast<int32_t>(0.8f * 5760.0f - 281.0f));
    const int32_t o3 = latticeNoise(static_cast<int32_t>(0.6f * 8064.0f - 417.0f), 182,
                                    static_cast<int32_t>(0.8f * 14112.0f + 312.0f));
    const int32_t o4 = latticeNoise(static_cast<int32_t>(0.6f * 15552.0f + 187.0f), -712,
                                    static_cast<int32_t>(0.8f * 15552.0f - 692.0f));
    // The weights 4, 2, 1, 1 add to 8, so dividing by 8000 gives the weighted mean over 1000.
    EXPECT_FLOAT_EQ(forestNoise(d), static_cast<float>(4 * o1 + 2 * o2 + o3 + o4) / 8000.0f);
}

TEST(PlanetForest, DirectionsAreUnitWithPolarAngleFromTheNorthPole) {
    float d[3];
    // The first argument is the angle from the north pole. A second argument of π/2 puts the point
    // in the x–y plane; 0 puts it in the y–z plane.
    forestDirection(0.0f, 1.0f, d);
    EXPECT_NEAR(d[1], 1.0f, 1e-5f);
    forestDirection(kPi / 2.0f, kPi / 2.0f, d);
    EXPECT_NEAR(d[0], 1.0f, 1e-4f);
    EXPECT_NEAR(d[1], 0.0f, 1e-4f);
    EXPECT_NEAR(d[2], 0.0f, 1e-4f);
    forestDirection(0.9f * kPi, 0.0f, d);
    EXPECT_NEAR(d[1], std::cos(0.9f * kPi), 1e-4f);
    EXPECT_NEAR(d[2], std::sin(0.9f * kPi), 1e-4f);
}

// ---- Growth ----

TEST(PlanetGrowth, HalfAPatternInSixtyFiveTreesHaveStartedAndNoneIsFullGrown) {
    // Scene time 3.5 is T = 7.5, half a pattern after the first tree starts at T = 7. That gives 1
    // + 128 × 0.5 = 65 trees, with tree 64 just starting at growth 0.
    const GeneratedForest& made = forestFromState(4242u);
    float growth[kForestSize];
    float crowns[kForestSize * 3];
    const float pulse = 1.01f;
    const int32_t count = growForest(3.5f, pulse, made.forest.treeBases, growth, crowns);
    EXPECT_EQ(count, 65);
    EXPECT_EQ(growth[64], 0.0f);
    for (int32_t j = 0; j < kForestSize; j++) {
        EXPECT_LT(growth[j], 1.0f) << j;
        // Started trees, tree 64 included, have crowns lowered by up to 0.03334 of the radius
        // until grown. Unstarted trees sit at the full pulse.
        const float scale = j <= 64 ? pulse - (1.0f - growth[j]) * 0.03334f : pulse;
        for (int axis = 0; axis < 3; axis++)
            EXPECT_FLOAT_EQ(crowns[j * 3 + axis], scale * made.forest.treeBases[j * 3 + axis]) << j;
    }
    for (int32_t j = 65; j < kForestSize; j++)
        EXPECT_EQ(growth[j], 0.0f) << j;
    EXPECT_FLOAT_EQ(growth[0], wobbleEase(0.5f, 32.0f));
}

TEST(PlanetGrowth, TreesStartInOrderAt128PerPatternWithAPauseBetweenT8And9) {
    // At T = 8 there are 1 + 128 = 129 trees, and the count holds through the pause to T = 9. By T
    // = 10 there are 129 + 128 = 257, and the count is capped at 512 by T = 11.999. Each tree is
    // full-grown a pattern after it starts.
    const GeneratedForest& made = forestFromState(4242u);
    float growth[kForestSize];
    float crowns[kForestSize * 3];
    const struct {
        float demoTime;
        int32_t count;
        int32_t fullGrown;
    } cases[] = {
        {6.99f, 0, 0},  {7.0f, 1, 0},      {8.0f, 129, 1},      {8.5f, 129, 1},
        {9.0f, 129, 1}, {10.0f, 257, 129}, {11.999f, 512, 384}, {14.0f, 512, 512},
    };
    for (const auto& c : cases) {
        const int32_t count = growForest(c.demoTime - 4.0f, 1.0f, made.forest.treeBases, growth, crowns);
        EXPECT_EQ(count, c.count) << "T = " << c.demoTime;
        int32_t full = 0;
        for (int32_t j = 0; j < kForestSize; j++) {
            full += growth[j] == 1.0f;
            if (j >= count) {
                EXPECT_EQ(growth[j], 0.0f) << j;
            }
        }
        EXPECT_EQ(full, c.fullGrown) << "T = " << c.demoTime;
    }
}

// ---- Stars ----

TEST(PlanetStars, StarsLieOnShellsFromTheRandomTableAndTwinkle) {
    float randoms[kPlanetRandomCount];
    // Seed 31 fills the random table that the stars read.
    randomState = 31u;
    fillRandomTable(randoms, kPlanetRandomCount);
    static float positions[kStarCount * 3];
    static float twinkle[kStarCount];
    const float t = 7.3f;
    placePlanetStars(t, randoms, positions, twinkle);
    for (int32_t j = 0; j < kStarCount; j++) {
        const float* p = &positions[j * 3];
        // Radii run from 500 to 1000, taken from table entry (j + 345) mod 2000.
        EXPECT_NEAR(length3(p), 500.0f + 500.0f * randoms[(j + 345) % 2000], 1e-2f) << j;
        // The direction comes from three table entries, centred on zero and normalised.
        float d[3] = {randoms[(j + 154) % 2048] - 0.5f, randoms[(j + 543) % 2048] - 0.5f,
                      randoms[(j + 265) % 2048] - 0.5f};
        normalise3(d);
        const float r = length3(p);
        for (int axis = 0; axis < 3; axis++)
            EXPECT_NEAR(p[axis] / r, d[axis], 1e-4f) << j;
        // The phase is worked out in double as a reference; 64π t goes through 32 full twinkles
        // per unit of t.
        const double angle = 3.9421 * j + 64.0 * std::numbers::pi * t;
        EXPECT_NEAR(twinkle[j], 0.5 + 0.5 * std::sin(angle), 2e-3) << j;
    }
}

} // namespace
