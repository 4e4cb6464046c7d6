// The camera's viewport and matrices, the shared random generator and the shaping functions.
#include <gtest/gtest.h>

#include <cmath>

#include "assets/texture.h"
#include "gl_probe.h"
#include "gl_test_context.h"
#include "render/camera.h"
#include "render/render_flags.h"

namespace {
// Normalised device coordinates of an eye-space point under the current projection.
std::array<float, 2> project(const std::array<float, 16>& p, float x, float y, float z) {
    // Multiplies (x, y, z, 1) by the column-major matrix (element [column × 4 + row]) and keeps
    // only the x, y and w rows. It then divides by w, since depth is not needed to find where a
    // point lands on screen.
    const float clipX = p[0] * x + p[4] * y + p[8] * z + p[12];
    const float clipY = p[1] * x + p[5] * y + p[9] * z + p[13];
    const float clipW = p[3] * x + p[7] * y + p[11] * z + p[15];
    return {clipX / clipW, clipY / clipW};
}

// Each test starts from a 64 x 48 window, no render target and a 16:9 monitor filling the window
// (fraction 1). TearDown drops the render target because SetsViewportTextureMatrixAndLookAt points
// it at a Texture on its own stack.
class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        openTestGlContext(64, 48);
        currentRenderTarget = nullptr;
        aspectRatio = 16.0f / 9.0f;
        viewportFraction = 1.0f;
    }
    void TearDown() override { currentRenderTarget = nullptr; }
};

// Needs no GL context, so it is a plain TEST; the 7.5 case shows the argument sets how far back
// along -z the eye sits.
TEST(DefaultCamera, LooksAtTheOriginFromMinusZ) {
    const Camera c = defaultCamera(1.0f);
    EXPECT_EQ(c.eyeX, 0.0f);
    EXPECT_EQ(c.eyeY, 0.0f);
    EXPECT_EQ(c.eyeZ, -1.0f);
    EXPECT_EQ(c.targetX + c.targetY + c.targetZ, 0.0f);
    EXPECT_EQ(c.upX, 0.0f);
    EXPECT_EQ(c.upY, 1.0f);
    EXPECT_EQ(c.upZ, 0.0f);
    EXPECT_EQ(c.shiftX + c.shiftY, 0.0f);
    EXPECT_FLOAT_EQ(c.nearPlane, 0.1f);
    EXPECT_EQ(c.farPlane, 1000.0f);
    EXPECT_EQ(c.fov, 90.0f);
    EXPECT_EQ(c.roll, 0.0f);
    EXPECT_EQ(defaultCamera(7.5f).eyeZ, -7.5f);
}

TEST_F(CameraTest, ProjectionIsSixteenByNineForEveryMonitorShape) {
    // Each monitor shape comes with the fraction of its height that leaves a 16:9 band: 4/3 ÷ 0.75
    // and 1.6 ÷ 0.9 both give 16/9, so the projection must come out the same for all three.
    const struct {
        float aspect, fraction;
    } shapes[] = {{4.0f / 3.0f, 0.75f}, {1.6f, 0.9f}, {16.0f / 9.0f, 1.0f}};
    for (const auto& shape : shapes) {
        aspectRatio = shape.aspect;
        viewportFraction = shape.fraction;
        applyCamera(defaultCamera(1.0f));
        const auto p = getMatrix(projectionMatrix);
        // p[0] and p[5] are the horizontal and vertical scales, so their ratio is the view's width
        // over height; a p[5] of 1 is the cotangent of half of 90 degrees.
        EXPECT_NEAR(p[5] / p[0], 16.0 / 9.0, 1e-5) << shape.aspect;
        EXPECT_NEAR(p[5], 1.0, 1e-6); // 90 degrees vertically
    }
}

// On 1024 x 768 the 0.75 band is 576 rows high, with (768 - 576) / 2 = 96 rows below it. The
// texture matrix is scaled beforehand to show that applyCamera sets it back to identity.
TEST_F(CameraTest, SetsViewportTextureMatrixAndLookAt) {
    screenWidth = 1024;
    screenHeight = 768;
    aspectRatio = 4.0f / 3.0f;
    viewportFraction = 0.75f;
    scaleMatrix(textureMatrix[0], 3.0f, 3.0f, 3.0f);
    Camera camera = defaultCamera(5.0f);
    camera.eyeX = 2.0f;
    applyCamera(camera);
    EXPECT_EQ(getViewport(), (std::array<GLint, 4>{0, 96, 1024, 576}));
    EXPECT_TRUE(isIdentity(getMatrix(textureMatrix[0])));
    // The target lies straight ahead of the eye at its distance.
    const auto m = getMatrix(modelviewMatrix);
    // The eye at (2, 0, -5) looks at the origin from sqrt(4 + 25) = sqrt(29) away, so the
    // modelview's translation column puts the origin at that depth on the view axis.
    EXPECT_NEAR(m[12], 0.0f, 1e-5f);
    EXPECT_NEAR(m[13], 0.0f, 1e-5f);
    EXPECT_NEAR(m[14], -std::sqrt(29.0f), 1e-5f);

    // The used area is 0.625 x 1024 = 640 by 0.75 x 512 = 384 texels, and the viewport takes it
    // from the corner with no band.
    Texture target{0, 0.625f, 0.75f, 1.0f, 1024, 512, RF_NO_MIPMAPS, 0, 0};
    currentRenderTarget = &target;
    applyCamera(camera);
    EXPECT_EQ(getViewport(), (std::array<GLint, 4>{0, 0, 640, 384}));
    // Still 16:9 although the target's used area is 5:3.
    const auto p = getMatrix(projectionMatrix);
    EXPECT_NEAR(p[5] / p[0], 16.0 / 9.0, 1e-5);
}

TEST_F(CameraTest, LensShiftMovesThePictureAtEveryDepth) {
    Camera camera = defaultCamera(1.0f);
    camera.shiftX = 0.25f;
    camera.shiftY = -0.5f;
    applyCamera(camera);
    const auto p = getMatrix(projectionMatrix);
    // A point on the view axis lands at the shift whatever its distance: the shift acts after
    // the perspective divide, not as a sideways move of the eye.
    for (float z : {-0.5f, -3.0f, -400.0f}) {
        const auto ndc = project(p, 0.0f, 0.0f, z);
        EXPECT_NEAR(ndc[0], 0.25f, 1e-5f) << z;
        EXPECT_NEAR(ndc[1], -0.5f, 1e-5f) << z;
    }
}

TEST_F(CameraTest, RollTurnsTheViewBeforeTheAspectIsApplied) {
    Camera camera = defaultCamera(1.0f);
    camera.roll = 90.0f;
    applyCamera(camera);
    const auto p = getMatrix(projectionMatrix);
    // Eye-space (1, 0, -1) is turned to (0, 1, -1) and then projected with the vertical scale 1;
    // turning the projected picture instead would give 9/16.
    const auto ndc = project(p, 1.0f, 0.0f, -1.0f);
    EXPECT_NEAR(ndc[0], 0.0f, 1e-5f);
    EXPECT_NEAR(ndc[1], 1.0f, 1e-5f);
}

// The multiplier's inverse modulo 2^32, to set up the state before a wanted one.
uint32_t previousState(uint32_t next) {
    // Newton's step x ← x(2 - 69069x) doubles the number of correct low bits each time. The
    // multiplier is its own inverse in the lowest 3 bits, because an odd square is 1 mod 8, so
    // five steps give 96 bits, more than the 32 needed.
    uint32_t inverse = 69069u;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 69069u * inverse;
    // Undoes the step state × 69069 + 1 that the sequence test below traces: 0 → 1 → 69070 →
    // 475628535.
    return (next - 1u) * inverse;
}

// The expected values are the stepped state's top 15 bits: 475628535 / 2^17 rounds down to 3628,
// while 1 and 69070 are below 2^17 and give 0.
TEST(Random, SequenceFromZero) {
    randomState = 0;
    EXPECT_EQ(randomInt(), 0);
    EXPECT_EQ(randomState, 1u);
    EXPECT_EQ(randomInt(), 0);
    EXPECT_EQ(randomState, 69070u);
    EXPECT_EQ(randomInt(), 3628);
    EXPECT_EQ(randomState, 475628535u);
}

TEST(Random, FloatIsStateOverTwoToTheThirtyTwo) {
    randomState = 0;
    // From state 0 the first step gives 1, so the first float is 1 / 2^32 rather than 0.
    EXPECT_EQ(randomFloat(), static_cast<float>(1.0 / 4294967296.0));
    // Both functions step the same state.
    EXPECT_EQ(randomInt(), 0);
    EXPECT_EQ(randomFloat(), static_cast<float>(475628535.0 / 4294967296.0));

    // Just below 1, floats are 2^-24 apart, so 1 - 2^-25 = 0xFFFFFF80 / 2^32 is the halfway point.
    // It rounds to even, which is 1, while the state one lower rounds down.
    randomState = previousState(0xFFFFFFFFu);
    EXPECT_EQ(randomFloat(), 1.0f);
    randomState = previousState(0xFFFFFF80u); // the lowest of the 128 states that round to 1
    EXPECT_EQ(randomFloat(), 1.0f);
    randomState = previousState(0xFFFFFF7Fu);
    EXPECT_LT(randomFloat(), 1.0f);
    randomState = previousState(0x80000000u);
    EXPECT_EQ(randomFloat(), 0.5f);
}

// Draws 100000 values from a fixed seed; every value must lie in 0..32767, and a largest value
// above 32000 shows the top of that range is reached.
TEST(Random, IntStaysInFifteenBits) {
    randomState = 12345u;
    int32_t largest = 0;
    for (int i = 0; i < 100000; ++i) {
        const int32_t value = randomInt();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
        largest = std::max(largest, value);
    }
    EXPECT_GT(largest, 32000);
}

// The argument counts whole turns, so sinTurns(x) is compared with sin(2πx), and a quarter turn
// more gives the cosine; the odd step 0.0371 samples points between the quarter turns checked
// first.
TEST(TableSine, MatchesSineOfWholeTurns) {
    EXPECT_NEAR(sinTurns(0.25f), 1.0f, 1e-6f);
    EXPECT_NEAR(sinTurns(0.5f), 0.0f, 1e-6f);
    EXPECT_NEAR(sinTurns(-0.25f), -1.0f, 1e-6f);
    EXPECT_NEAR(sinTurns(3.25f), 1.0f, 1e-5f);
    for (float x = -2.0f; x <= 2.0f; x += 0.0371f) {
        EXPECT_NEAR(sinTurns(x), std::sin(2.0 * M_PI * x), 1e-5) << x;
        EXPECT_NEAR(sinTurns(x + 0.25f), std::cos(2.0 * M_PI * x), 1e-5) << x;
    }
}

// The values fit (1 - cos πx) / 2 clamped to 0..1: at 0.25 that is (1 - 0.7071068) / 2 =
// 0.1464466.
TEST(Shaping, EaseCos) {
    EXPECT_NEAR(easeCos(0.5f), 0.5f, 1e-7f);
    EXPECT_EQ(easeCos(-1.0f), 0.0f);
    EXPECT_EQ(easeCos(2.0f), 1.0f);
    EXPECT_NEAR(easeCos(0.0f), 0.0f, 1e-7f);
    EXPECT_NEAR(easeCos(1.0f), 1.0f, 1e-7f);
    EXPECT_NEAR(easeCos(0.25f), 0.1464466f, 1e-6f);
}

TEST(Shaping, WobbleEaseStartsAtZeroAndEndsAtOne) {
    // A frequency of 0 is included: the ends hold whatever the wobble's speed, and inputs past
    // either end are held at 0 and 1.
    for (float frequency : {0.0f, 3.0f, 17.5f, 100.0f}) {
        EXPECT_NEAR(wobbleEase(0.0f, frequency), 0.0f, 1e-6f) << frequency;
        EXPECT_NEAR(wobbleEase(1.0f, frequency), 1.0f, 1e-6f) << frequency;
        EXPECT_NEAR(wobbleEase(-3.0f, frequency), 0.0f, 1e-6f) << frequency;
        EXPECT_NEAR(wobbleEase(4.0f, frequency), 1.0f, 1e-6f) << frequency;
    }
    // x = 0.5 and a frequency of pi: the wobble term is (sin 0 + 1) x 0.25 x 0.25, the ease of
    // sqrt(0.5) is 0.802849.
    EXPECT_NEAR(wobbleEase(0.5f, static_cast<float>(M_PI)), 0.802849f + 0.0625f, 1e-5f);
}

TEST(Shaping, RampTriangleAndPatternWindow) {
    const struct { float x, ramp; } ramps[] = {{-1.0f, 0.0f}, {0.25f, 0.0625f}, {0.5f, 0.25f}, {1.0f, 0.75f}};
    for (const auto& c : ramps)
        EXPECT_FLOAT_EQ(rampSquared(c.x), c.ramp) << c.x;

    const struct {
        float x, wave;
    } waves[] = {{0.25f, 0.5f}, {0.5f, 1.0f}, {0.75f, 0.5f}, {1.0f, 0.0f}, {2.25f, 0.5f}, {-0.25f, -0.5f}};
    for (const auto& c : waves)
        EXPECT_FLOAT_EQ(triangleWave(c.x), c.wave) << c.x;

    const struct {
        float x, window;
    } windows[] = {{7.5f, 0.5f}, {10.0f, 1.0f}, {15.25f, 0.75f}, {-1.0f, 1.0f}, {3.0f, 0.0f},
                   {7.0f, 0.0f}, {8.0f, 1.0f},  {16.0f, 0.0f},   {23.5f, 0.5f}, {-1e-9f, 0.0f}};
    for (const auto& c : windows)
        EXPECT_FLOAT_EQ(patternWindow(c.x), c.window) << c.x;
}

// (b - a) × (c - a) = (3, 0, 0) × (0, 5, 0) = (0, 0, 15), scaled to unit length; swapping b and c
// reverses the turn and so the normal.
TEST(TriangleNormal, UnitNormalOfCounterClockwiseTriangle) {
    const float a[3] = {0.0f, 0.0f, 0.0f};
    const float b[3] = {3.0f, 0.0f, 0.0f};
    const float c[3] = {0.0f, 5.0f, 0.0f};
    float n[3];
    triangleNormal(a, b, c, n);
    EXPECT_NEAR(n[0], 0.0f, 1e-7f);
    EXPECT_NEAR(n[1], 0.0f, 1e-7f);
    EXPECT_NEAR(n[2], 1.0f, 1e-7f);
    triangleNormal(a, c, b, n);
    EXPECT_NEAR(n[2], -1.0f, 1e-7f);

    const float p[3] = {1.0f, 0.0f, 0.0f};
    const float q[3] = {0.0f, 1.0f, 0.0f};
    const float r[3] = {0.0f, 0.0f, 1.0f};
    // (q - p) × (r - p) = (-1, 1, 0) × (-1, 0, 1) = (1, 1, 1), whose unit vector has each part
    // equal to 1/√3.
    triangleNormal(p, q, r, n);
    const float third = 1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(n[0], third, 1e-6f);
    EXPECT_NEAR(n[1], third, 1e-6f);
    EXPECT_NEAR(n[2], third, 1e-6f);
}

// A repeated corner makes the cross product exactly zero; the normal must come out as zeros rather
// than the NaNs of dividing by a zero length.
TEST(TriangleNormal, ZeroAreaGivesZeroVector) {
    const float a[3] = {1.0f, 2.0f, 3.0f};
    const float b[3] = {2.0f, 4.0f, 6.0f};
    float n[3];
    triangleNormal(a, b, a, n);
    EXPECT_EQ(n[0], 0.0f);
    EXPECT_EQ(n[1], 0.0f);
    EXPECT_EQ(n[2], 0.0f);
    // b is twice a and a corner repeats, so this set is degenerate too; here only the absence of
    // NaN is checked.
    triangleNormal(a, a, b, n); // collinear
    EXPECT_FALSE(std::isnan(n[0]) || std::isnan(n[1]) || std::isnan(n[2]));
}
} // namespace
