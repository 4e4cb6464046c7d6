// The matrix stacks: each verb multiplies onto the top from the right, the projections and the view
// map known points where they belong, and the stack saves and restores.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "render/matrix_stack.h"

namespace {
using Vec4 = std::array<float, 4>;

Vec4 transform(const MatrixStack& stack, float x, float y, float z, float w = 1.0f) {
    const float* m = topMatrix(stack);
    Vec4 out{};
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row] * w;
    return out;
}

MatrixStack fresh() {
    MatrixStack stack{};
    loadIdentity(stack);
    return stack;
}

void expectNear(const Vec4& actual, const Vec4& expected, float tolerance = 1e-5f) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// The last verb applies first to a point: translate then rotate then scale takes (1, 0, 0) through
// scale, rotation and translation in that order.
TEST(MatrixStack, VerbsComposeFromTheRight) {
    MatrixStack s = fresh();
    translateMatrix(s, 10.0f, 0.0f, 0.0f);
    rotateMatrix(s, 90.0f, 0.0f, 0.0f, 1.0f);
    scaleMatrix(s, 2.0f, 3.0f, 4.0f);
    expectNear(transform(s, 1.0f, 0.0f, 0.0f), {10.0f, 2.0f, 0.0f, 1.0f});
    expectNear(transform(s, 0.0f, 1.0f, 0.0f), {7.0f, 0.0f, 0.0f, 1.0f});
    expectNear(transform(s, 0.0f, 0.0f, 1.0f), {10.0f, 0.0f, 4.0f, 1.0f});
}

// Rotations turn counter-clockwise about their axis, whatever its length or sign; an oblique axis
// of (almost) no length leaves the matrix as it was.
TEST(MatrixStack, RotationsFollowTheRightHandAboutTheAxis) {
    const struct {
        float angle, x, y, z;
        Vec4 from, to;
    } cases[] = {
        {90.0f, 1.0f, 0.0f, 0.0f, {0, 1, 0, 1}, {0, 0, 1, 1}},
        {90.0f, 0.0f, 1.0f, 0.0f, {0, 0, 1, 1}, {1, 0, 0, 1}},
        {90.0f, 0.0f, 0.0f, 1.0f, {1, 0, 0, 1}, {0, 1, 0, 1}},
        {90.0f, 0.0f, 0.0f, -2.0f, {1, 0, 0, 1}, {0, -1, 0, 1}},
        {120.0f, 1.0f, 1.0f, 1.0f, {1, 0, 0, 1}, {0, 1, 0, 1}},
        {180.0f, 1.0f, -1.0f, 0.0f, {1, 0, 0, 1}, {0, -1, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " about " << c.x << ", " << c.y << ", " << c.z);
        MatrixStack s = fresh();
        rotateMatrix(s, c.angle, c.x, c.y, c.z);
        expectNear(transform(s, c.from[0], c.from[1], c.from[2]), c.to);
    }
    MatrixStack s = fresh();
    scaleMatrix(s, 2.0f, 2.0f, 2.0f);
    rotateMatrix(s, 45.0f, 0.00001f, 0.00001f, 0.0f);
    expectNear(transform(s, 1.0f, 0.0f, 0.0f), {2.0f, 0.0f, 0.0f, 1.0f});
}

TEST(MatrixStack, PerspectiveMapsTheNearAndFarPlanesToTheDepthRange) {
    MatrixStack s = fresh();
    perspectiveMatrix(s, 90.0, 2.0, 1.0, 101.0);
    const Vec4 nearCorner = transform(s, 2.0f, 1.0f, -1.0f);
    EXPECT_NEAR(nearCorner[0] / nearCorner[3], 1.0f, 1e-5f); // 90 degrees vertically, twice as wide
    EXPECT_NEAR(nearCorner[1] / nearCorner[3], 1.0f, 1e-5f);
    EXPECT_NEAR(nearCorner[2] / nearCorner[3], -1.0f, 1e-5f);
    const Vec4 farPoint = transform(s, 0.0f, 0.0f, -101.0f);
    EXPECT_NEAR(farPoint[2] / farPoint[3], 1.0f, 1e-5f);
    // A degenerate frustum leaves the matrix alone.
    MatrixStack flat = fresh();
    perspectiveMatrix(flat, 60.0, 1.0, 5.0, 5.0);
    expectNear(transform(flat, 1.0f, 2.0f, 3.0f), {1.0f, 2.0f, 3.0f, 1.0f});
}

TEST(MatrixStack, OrthographicMapsTheBoxOntoTheCube) {
    MatrixStack s = fresh();
    orthographicMatrix(s, -2.0, 6.0, 0.0, 4.0, -1.0, 1.0);
    expectNear(transform(s, -2.0f, 0.0f, 1.0f), {-1.0f, -1.0f, -1.0f, 1.0f});
    expectNear(transform(s, 6.0f, 4.0f, -1.0f), {1.0f, 1.0f, 1.0f, 1.0f});
    // The overlays' view (-1, 1, -1, 1, 1, -1) is the identity.
    MatrixStack overlay = fresh();
    orthographicMatrix(overlay, -1.0, 1.0, -1.0, 1.0, 1.0, -1.0);
    expectNear(transform(overlay, 0.3f, -0.7f, 0.5f), {0.3f, -0.7f, 0.5f, 1.0f});
}

TEST(MatrixStack, LookAtPutsTheTargetStraightAheadWithUpUp) {
    MatrixStack s = fresh();
    lookAtMatrix(s, 3.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    expectNear(transform(s, 0.0f, 0.0f, 0.0f), {0.0f, 0.0f, -3.0f, 1.0f});
    expectNear(transform(s, 3.0f, 1.0f, 0.0f), {0.0f, 1.0f, 0.0f, 1.0f});
    // Looking down -x from +x, -z is on the right.
    expectNear(transform(s, 3.0f, 0.0f, -1.0f), {1.0f, 0.0f, 0.0f, 1.0f});
}

TEST(MatrixStack, PushCopiesTheTopAndPopRestoresItWithinTheDepth) {
    MatrixStack s = fresh();
    translateMatrix(s, 1.0f, 2.0f, 3.0f);
    pushMatrix(s);
    EXPECT_EQ(s.top, 1);
    expectNear(transform(s, 0.0f, 0.0f, 0.0f), {1.0f, 2.0f, 3.0f, 1.0f});
    scaleMatrix(s, 5.0f, 5.0f, 5.0f);
    popMatrix(s);
    expectNear(transform(s, 1.0f, 1.0f, 1.0f), {2.0f, 3.0f, 4.0f, 1.0f});
    popMatrix(s); // below the bottom: ignored
    EXPECT_EQ(s.top, 0);
    for (int i = 0; i < kMatrixStackDepth + 5; ++i)
        pushMatrix(s);
    EXPECT_EQ(s.top, kMatrixStackDepth - 1);
}

// The normal matrix keeps normals perpendicular to surfaces under non-uniform scales and mirrors.
TEST(MatrixStack, NormalMatrixIsTheInverseTransposeOfTheLinearPart) {
    MatrixStack s = fresh();
    rotateMatrix(s, 30.0f, 1.0f, 2.0f, 3.0f);
    scaleMatrix(s, 2.0f, -0.5f, 4.0f);
    translateMatrix(s, 7.0f, 8.0f, 9.0f);
    float n[9];
    normalMatrix(topMatrix(s), n);
    const float* m = topMatrix(s);
    // N^T M is the identity: each column of N dotted with each column of M.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const float dot = n[3 * i] * m[4 * j] + n[3 * i + 1] * m[4 * j + 1] + n[3 * i + 2] * m[4 * j + 2];
            EXPECT_NEAR(dot, i == j ? 1.0f : 0.0f, 1e-5f) << i << ", " << j;
        }
    }
    MatrixStack singular = fresh();
    scaleMatrix(singular, 1.0f, 0.0f, 1.0f);
    normalMatrix(topMatrix(singular), n);
    EXPECT_EQ(n[0] + n[4] + n[8], 3.0f);
}
} // namespace
