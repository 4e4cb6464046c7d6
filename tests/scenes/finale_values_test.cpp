// The finale's per-frame values, checked by numbers without a GL context: the chain, the cameras,
// the atom column, the stars, the spikes, the cubes and the fade.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render/math_helpers.h"
#include "scenes/finale_values.h"

namespace {

// Pi in double, so that the hand formulas below run in double while the code under test stores
// float; the tolerances cover the gap.
constexpr double kPiD = std::numbers::pi;

// Blob j of the chain worked out from the formulas directly, with the stored values in float.
Blob chainBlobByHand(double t, int32_t j) {
    // v counts the chain's steps, six a pattern from t = 4; w is how far v has moved past its last
    // 0.05 step, and f = w / 0.05 is that fraction in [0, 1). At t = 5.37, v is about 8.22, w
    // about 0.02 and f about 0.4. Before t = 4, v is negative and so are w and f.
    const double v = 6 * (t - 4);
    const double w = std::fmod(v, 0.05);
    const double f = w / 0.05;
    // X is W's part past an even number, so W - X is a whole even value. At t = 5, W = 86 and X =
    // 0; at t = 5.37, W is about 121.52, X about 1.52 and W - X is 120.
    const float W = float(96 * (t - 4) - 10);
    const float X = float(std::fmod(W + 256.0, 2.0));
    // B is blob j's place on the path: v snapped down to its 0.05 step, less 0.05 for each blob
    // behind the head.
    const float B = float(v - 0.05 * j - w);
    // The swing s is 11 up to B = 18, falls along a parabola to 1 at B = 24 and stays there; B =
    // 21 gives 11 - 10 * 0.25 = 8.5.
    const double s = B < 18 ? 11 : (B < 24 ? 11 - 10 * std::pow((B - 18) / 6.0, 2) : 1);
    // Only the head (j = 0) and the tail (j = 29) change size within a step: the head grows with f
    // while the tail shrinks with 1 - f.
    const double e = j == 0 ? f : (j == 29 ? 1 - f : 1);
    // grow ramps from 0 at t = 4 to 1 at t = 4.25.
    const double grow = std::clamp(4 * (t - 4), 0.0, 1.0);
    // Fields in the order x, y, z, radius, negative, shape. z is 16 B less W - X, so the scene's
    // offset of -X carries the scroll.
    return Blob{float(s * std::sin(1.89421 * B - kPiD / 2)),
                float(s * std::cos(2.84217 * B)),
                float(16.0 * B - (double(W) - X)),
                float(4 * std::sqrt(e) * grow),
                0,
                0};
}

// Checks the head, the tail and middle blobs at a whole step (t = 5) and partway through one (t =
// 5.37), all against the double formulas.
TEST(FinaleChain, BlobsFollowThePathAtTheirSteps) {
    struct Case {
        float t;
        int32_t j;
    };
    for (const Case c : {Case{5.0f, 0}, Case{5.0f, 1}, Case{5.0f, 17}, Case{5.0f, 29}, Case{5.37f, 0},
                         Case{5.37f, 6}, Case{5.37f, 28}, Case{5.37f, 29}}) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " blob " << c.j);
        Blob blobs[kChainBlobCount];
        placeChainBlobs(finaleTimesAt(c.t), blobs);
        const Blob expected = chainBlobByHand(c.t, c.j);
        EXPECT_NEAR(blobs[c.j].x, expected.x, 1e-4);
        EXPECT_NEAR(blobs[c.j].y, expected.y, 1e-4);
        EXPECT_NEAR(blobs[c.j].z, expected.z, 1e-4);
        EXPECT_NEAR(blobs[c.j].radius, expected.radius, 1e-4);
        EXPECT_EQ(blobs[c.j].negative, 0u);
        EXPECT_EQ(blobs[c.j].shape, 0u);
    }
}

// From the formulas, z = 16 B - W + X and 16 B = 96 (t - 4) - 0.8 j - 16 w, so z - X = 10 - 0.8 j
// - 16 w; 16 * 0.05 gives the 0.8 gap. The 2e-3 tolerance allows for float rounding of B and W.
TEST(FinaleChain, BlobsSitPointEightApartAndKeepTheirPlaceAlongZ) {
    for (float t : {4.3f, 5.37f, 7.9f}) {
        const FinaleTimes times = finaleTimesAt(t);
        Blob blobs[kChainBlobCount];
        placeChainBlobs(times, blobs);
        for (int32_t j = 0; j < kChainBlobCount; j++) {
            // Seen from the scene's z offset of -X, blob j lies at 10 - 0.8 j - 16 w.
            EXPECT_NEAR(blobs[j].z - times.X, 10 - 0.8 * j - 16 * times.w, 2e-3)
                << "t " << t << " blob " << j;
            // x and y are s times a sine or cosine, and s never exceeds 11.
            EXPECT_LE(std::fabs(blobs[j].x), 11.0f);
            EXPECT_LE(std::fabs(blobs[j].y), 11.0f);
        }
    }
}

// 4 * (t - 4) clamped to [0, 1]: t = 4.125 gives 0.5, and every t from 4.25 on gives 1.
TEST(FinaleChain, GrowsInOverAQuarterPattern) {
    struct Case {
        float t;
        float grow;
    };
    for (const Case c : {Case{-0.25f, 0}, Case{3.9f, 0}, Case{4.0f, 0}, Case{4.125f, 0.5f}, Case{4.25f, 1},
                         Case{4.5f, 1}, Case{8.9f, 1}}) {
        EXPECT_NEAR(finaleTimesAt(c.t).grow, c.grow, 1e-6) << "t " << c.t;
    }
}

// Every time here is past 4.25, so grow is 1 and the 28 middle blobs keep radius exactly 4.
TEST(FinaleChain, HeadGrowsInAndTailShrinksAwayOverEachStep) {
    for (float t : {4.3f, 4.301f, 5.37f, 6.012f, 7.5f}) {
        const FinaleTimes times = finaleTimesAt(t);
        Blob blobs[kChainBlobCount];
        placeChainBlobs(times, blobs);
        EXPECT_NEAR(blobs[0].radius, 4 * std::sqrt(times.f), 1e-5) << "t " << t;
        EXPECT_NEAR(blobs[29].radius, 4 * std::sqrt(1 - times.f), 1e-5) << "t " << t;
        for (int32_t j = 1; j < 29; j++)
            EXPECT_FLOAT_EQ(blobs[j].radius, 4.0f);
    }
}

TEST(FinaleChain, EveryRadiusIsANumberAtEveryTime) {
    // Before t = 4 the head's step fraction is negative; its root must not reach the radius.
    for (float t = -0.25f; t < 10.0f; t += 1.0f / 64) {
        Blob blobs[kChainBlobCount];
        placeChainBlobs(finaleTimesAt(t), blobs);
        for (int32_t j = 0; j < kChainBlobCount; j++) {
            ASSERT_TRUE(std::isfinite(blobs[j].radius)) << "t " << t << " blob " << j;
            ASSERT_GE(blobs[j].radius, 0.0f);
            // Before t = 4 grow is 0, so the radius must be exactly 0 even though sqrt(f) of a
            // negative f would not be a number. The step of 1/64 is exact in float.
            if (t < 4.0f) {
                ASSERT_EQ(blobs[j].radius, 0.0f);
            }
        }
    }
}

// The cases bracket each switch: camera 0 until 3.5, 1 from 3.5, 2 from 4.5, 1 again from 5, 2
// from 5.5 and 3 from 8.
TEST(FinaleCameras, ChoiceFollowsTheSchedule) {
    struct Case {
        float t;
        int32_t camera;
    };
    for (const Case c : {Case{-0.25f, 0}, Case{3.49f, 0}, Case{3.5f, 1}, Case{3.99f, 1}, Case{4.0f, 1},
                         Case{4.5f, 2}, Case{4.99f, 2}, Case{5.0f, 1}, Case{5.49f, 1}, Case{5.5f, 2},
                         Case{7.99f, 2}, Case{8.0f, 3}, Case{9.5f, 3}}) {
        EXPECT_EQ(finaleCameraIndex(c.t), c.camera) << "t " << c.t;
    }
}

// At t = 2.7 the orbit camera's eye is a vector of three sines of s + k, normalised and scaled to
// distance 35; u drives the target's height, the roll and, with t, the field of view.
TEST(FinaleCameras, OrbitAndCutCamerasByHand) {
    const float t = 2.7f;
    const FinaleTimes times = finaleTimesAt(t);
    const float u = float(t + kPiD);
    const float s = float(u + 0.5 * std::sin(1.42174 * u));
    const double k = 5 * 2.1642;
    EXPECT_FLOAT_EQ(times.u, u);
    EXPECT_FLOAT_EQ(times.s, s);
    EXPECT_DOUBLE_EQ(times.k, k);
    Camera cameras[kFinaleCameraCount];
    buildFinaleCameras(t, times, cameras);

    double eye[3] = {std::sin(3.84127 * s + k), std::sin(2.18182 * s + k), std::sin(1.67299 * s + k)};
    double length = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
    EXPECT_NEAR(cameras[0].eyeX, 35 * eye[0] / length, 1e-4);
    EXPECT_NEAR(cameras[0].eyeY, 35 * eye[1] / length, 1e-4);
    EXPECT_NEAR(cameras[0].eyeZ, 35 * eye[2] / length, 1e-4);
    EXPECT_NEAR(cameras[0].targetY, 5 * std::sin(3.7421 * u), 1e-5);
    EXPECT_NEAR(cameras[0].fov, 90 + 10 * std::sin(2 * kPiD * t), 1e-4);
    EXPECT_NEAR(cameras[0].roll, 20 * std::sin(4.1243 * u), 1e-4);
    EXPECT_FLOAT_EQ(cameras[0].nearPlane, 1.0f);

    // The wide camera sits at distance 42. Its z sine is raised by 2, so that component lies in
    // [1, 3] and the eye stays on the +z side.
    const double wide[3] = {std::sin(4.84127 * t), std::sin(5.48182 * t), std::sin(7.27299 * t) + 2};
    length = std::sqrt(wide[0] * wide[0] + wide[1] * wide[1] + wide[2] * wide[2]);
    EXPECT_NEAR(cameras[1].eyeZ, 42 * wide[2] / length, 1e-4);
    EXPECT_FLOAT_EQ(cameras[1].fov, 80.0f);
    EXPECT_FLOAT_EQ(cameras[1].targetX, 0.0f);

    // The narrow camera sits at distance 45 with its z sine halved, and its field of view is fixed
    // at 40.
    const double narrow[3] = {std::sin(3.84127 * t), std::sin(5.48182 * t), 0.5 * std::sin(4.27299 * t)};
    length = std::sqrt(narrow[0] * narrow[0] + narrow[1] * narrow[1] + narrow[2] * narrow[2]);
    EXPECT_NEAR(cameras[2].eyeX, 45 * narrow[0] / length, 1e-4);
    EXPECT_FLOAT_EQ(cameras[2].fov, 40.0f);
    EXPECT_FLOAT_EQ(cameras[2].farPlane, 1000.0f);
}

// At t = 8.75, t - 8 = 0.75: the side swing is 20 - 10 * 0.5625 = 14.375 and eyeZ = 60 * 0.6495 -
// 20, about 18.97. The field of view narrows from 45 here to 10 at t = 9.
TEST(FinaleCameras, FlightCameraNarrowsAlongZ) {
    const float t = 8.75f;
    Camera cameras[kFinaleCameraCount];
    buildFinaleCameras(t, finaleTimesAt(t), cameras);
    const Camera& flight = cameras[3];
    EXPECT_FLOAT_EQ(flight.fov, 45.0f);
    const double c = 20 - 10 * 0.75 * 0.75;
    EXPECT_NEAR(flight.eyeX, c * std::sin(3.2942 * t), 1e-4);
    EXPECT_NEAR(flight.eyeY, c * std::sin(4.5381 * t), 1e-4);
    EXPECT_NEAR(flight.eyeZ, 60 * std::pow(0.75, 1.5) - 20, 1e-4);
    EXPECT_FLOAT_EQ(flight.targetZ, 1000.0f);
    EXPECT_FLOAT_EQ(flight.nearPlane, 0.1f);
    EXPECT_FLOAT_EQ(flight.roll, 0.0f);
    buildFinaleCameras(9.0f, finaleTimesAt(9.0f), cameras);
    EXPECT_NEAR(cameras[3].fov, 10.0f, 1e-5);
}

TEST(FinaleCameras, EveryCameraIsDefinedAtEveryTime) {
    // The flight camera's view would close at t = 9.06 and open again inverted; before t = 8 its
    // power of (t - 8) is undefined.
    for (float t = -0.25f; t < 12.0f; t += 1.0f / 32) {
        Camera cameras[kFinaleCameraCount];
        buildFinaleCameras(t, finaleTimesAt(t), cameras);
        for (const Camera& camera : cameras) {
            // Reads the camera as 16 consecutive floats starting at eyeX and checks each one, then
            // keeps fov strictly inside (0, 180).
            const float* fields = &camera.eyeX;
            for (int32_t i = 0; i < 16; i++)
                ASSERT_TRUE(std::isfinite(fields[i])) << "t " << t << " field " << i;
            ASSERT_GT(camera.fov, 0.0f) << "t " << t;
            ASSERT_LT(camera.fov, 180.0f) << "t " << t;
        }
    }
}

// The table cycles through sevenths, so the radii range over [0.5, 0.93]. Sphere i's phase is p =
// frac(i / 24 + 4 t): z runs from 4 down to -4 as p grows, and wave rises to 1 at p = 0.5, so
// spheres swell midway down. For t = 0.2, i = 3: p = 0.925 and wave = 0.15.
TEST(FinaleAtoms, ColumnFlowsDownAndSwellsMidway) {
    float randoms[kFinaleRandomCount];
    for (int32_t i = 0; i < kFinaleRandomCount; i++)
        randoms[i] = float(i % 7) / 7.0f;
    float points[kAtomCount * 3], sizes[kAtomCount];
    struct Case {
        float t;
        int32_t i;
        double amplitude;
    };
    for (const Case c : {Case{0.2f, 3, 1 - (std::cos(kPiD * 0.4) * 0.5 + 0.5)}, Case{1.3f, 5, 1},
                         Case{2.06f, 17, 1}, Case{3.8f, 9, 1 - (1 - (std::cos(kPiD * 0.6) * 0.5 + 0.5))}}) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " sphere " << c.i);
        placeAtomColumn(c.t, randoms, points, sizes);
        const float p = float(std::fmod(c.i / 24.0 + 4.0 * c.t, 1.0));
        const double wave = p <= 0.5f ? 2 * p : 2 * (1 - p);
        EXPECT_NEAR(points[3 * c.i], 0.5 * std::sin(6.1848 * c.t + 17.482 * c.i), 1e-5);
        EXPECT_NEAR(points[3 * c.i + 1], 0.5 * std::sin(7.7241 * c.t + 23.284 * c.i), 1e-5);
        EXPECT_NEAR(points[3 * c.i + 2], 4 - 8 * p, 1e-5);
        EXPECT_NEAR(sizes[c.i], c.amplitude * (0.5 + 0.5 * randoms[c.i]) * std::sqrt(wave), 1e-5);
    }
    // At t = 0 the column has not faded in.
    placeAtomColumn(0.0f, randoms, points, sizes);
    for (float size : sizes)
        EXPECT_EQ(size, 0.0f);
}

// With randoms i / 1024 the entries are distinct, so a wrong offset shows. x and y take entries
// modulo 1000, so star 1000 shares star 0's x and y. z is 128 less (256 t + j) mod 256: star 555
// at t = 1.37 gives 128 - 137.72 = -9.72.
TEST(FinaleStars, StarsFillTheBoxAndTwinkle) {
    float randoms[kFinaleRandomCount];
    for (int32_t i = 0; i < kFinaleRandomCount; i++)
        randoms[i] = float(i) / 1024.0f;
    // Static, so these arrays sit outside the test's stack frame.
    static float positions[kStarCount * 3];
    static float sizes[kStarCount];
    const float t = 1.37f;
    placeFinaleStars(t, randoms, positions, sizes);
    for (int32_t j : {0, 555, 999, 1000, 4095}) {
        SCOPED_TRACE(testing::Message() << "star " << j);
        EXPECT_FLOAT_EQ(positions[3 * j], (randoms[(j + 432) % 1000] - 0.5f) * 64);
        EXPECT_FLOAT_EQ(positions[3 * j + 1], (randoms[(j + 144) % 1000] - 0.5f) * 64);
        EXPECT_NEAR(positions[3 * j + 2], 128 - std::fmod(256.0 * t + j, 256.0), 1e-4);
        EXPECT_NEAR(sizes[j], 0.5 + 0.5 * std::sin(32 * kPiD * t + j), 2e-3);
    }
    for (int32_t j = 0; j < kStarCount; j++) {
        ASSERT_GT(positions[3 * j + 2], -128.0f);
        ASSERT_LE(positions[3 * j + 2], 128.0f);
        ASSERT_GE(sizes[j], 0.0f);
        ASSERT_LE(sizes[j], 1.0f);
    }
}

// Each vertex gets three sizes: 0.4, a middle ripple g in [0, 2], and 0.4 again. The z term is
// shifted by W - X, as the chain's blobs are.
TEST(FinaleSpikes, SizeRipplesWithPositionAndPath) {
    const FinaleTimes times = finaleTimesAt(5.37f);
    const float vertices[3][3] = {{0, 0, 0}, {3.25f, -7.5f, 11.0f}, {-12.0f, 4.4f, -9.9f}};
    float sizes[9];
    computeSpikeSizes(vertices, 3, times, sizes);
    for (int32_t n = 0; n < 3; n++) {
        const double x = vertices[n][0], y = vertices[n][1], z = vertices[n][2];
        const double g =
            (std::sin(1.729 * x + std::sin(1.5276 * y)) + std::sin(2.0964 * (z - times.X + times.W)) + 2) *
            0.5;
        EXPECT_FLOAT_EQ(sizes[3 * n], 0.4f);
        EXPECT_NEAR(sizes[3 * n + 1], g, 5e-3) << "vertex " << n;
        EXPECT_FLOAT_EQ(sizes[3 * n + 2], 0.4f);
    }
}

// At t = 3.9 the box at blob 15 has full size and the one at the head has none, whatever the blob
// radii are. The angle and the axis follow zr, blob 15's path value B scaled by 16.
TEST(FinaleBoxes, LargestMidChainAndFullOnTheLastBeat) {
    const float t = 3.9f;
    const FinaleTimes times = finaleTimesAt(t);
    Blob blobs[kChainBlobCount];
    placeChainBlobs(times, blobs);
    const PlacedBox middle = orangeBoxAt(t, times, blobs[15], 15);
    EXPECT_FLOAT_EQ(middle.size, 1.0f);
    EXPECT_NEAR(orangeBoxAt(t, times, blobs[0], 0).size, 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(middle.position[2], blobs[15].z - times.X);
    const double zr = 16.0 * float(times.v - 0.05 * 15 - times.w);
    EXPECT_NEAR(middle.angle, 180 * t + 90 * zr, 0.05);
    EXPECT_NEAR(middle.axis[1], std::sin(4.2481 * zr), 1e-3);
    // Before the last quarter the boxes beat with the music.
    const float early = 2.6f;
    const FinaleTimes earlyTimes = finaleTimesAt(early);
    placeChainBlobs(earlyTimes, blobs);
    EXPECT_NEAR(orangeBoxAt(early, earlyTimes, blobs[15], 15).size,
                0.5 + 0.5 * std::sin(4 * kPiD * (early - kPiD / 2)), 1e-5);
}

// The base size is 3 up to 7.5, half at 8 and 0 from 8.5. The pulse is 1 + 0.5 * c^10 with c in
// [0, 1], so it lies between 1 and 1.5 and peaks sharply; each cube's phase is π/8 later. z
// streams from 256 down to -256 once every two patterns, with each cube 1/16 of the cycle ahead of
// the last.
TEST(FinaleCubes, PulseStreamAndShrinkAway) {
    struct Case {
        float t;
        int32_t j;
        double size; // before the pulse
    };
    for (const Case c : {Case{-0.2f, 0, 3}, Case{3.1f, 7, 3}, Case{7.5f, 23, 3}, Case{8.0f, 11, 1.5},
                         Case{8.5f, 4, 0}, Case{8.75f, 4, 0}}) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " cube " << c.j);
        const PlacedBox cube = finaleCubeAt(c.t, c.j);
        const double pulse = 1 + 0.5 * std::pow(0.5 + 0.5 * std::cos(16 * kPiD * c.t + c.j * kPiD / 8), 10);
        EXPECT_NEAR(cube.size, c.size * pulse, 1e-4);
        EXPECT_NEAR(cube.position[0], 40 * std::sin(6.7142 * c.j), 0.02);
        EXPECT_NEAR(cube.position[1], 40 * std::sin(5.624875 * c.j), 0.02);
        EXPECT_NEAR(cube.position[2], (16 - 32 * std::fmod(0.5 * c.t + 0.0625 * c.j, 1.0)) * 16, 1e-3);
        EXPECT_FLOAT_EQ(cube.angle, 720 * c.t);
    }
}

// Stays 1 until 8.5, then falls linearly to 0 at 9: 8.75 gives 0.5 and 8.9 gives 0.2.
TEST(FinaleFade, DarkensLinearlyToBlackAtNine) {
    struct Case {
        float t;
        float g;
    };
    for (const Case c :
         {Case{0.0f, 1}, Case{8.5f, 1}, Case{8.75f, 0.5f}, Case{8.9f, 0.2f}, Case{9.0f, 0}, Case{11.0f, 0}}) {
        EXPECT_NEAR(finaleFadeAt(c.t), c.g, 1e-6) << "t " << c.t;
    }
}

} // namespace
