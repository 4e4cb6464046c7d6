// Matrix stacks and the transforms on them, in the float arithmetic of GL's own matrix calls.
#include "render/matrix_stack.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "render/math_helpers.h"

namespace {
// Column-major identity. Its size, 64 bytes, is also the byte count for every 4 x 4 copy in this
// file.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Brace-initialised, so top is 0 and every level is zero; only level 0 is then made the identity.
MatrixStack identityStack() {
    MatrixStack stack{};
    std::memcpy(stack.m[0], kIdentity, sizeof kIdentity);
    return stack;
}
} // namespace

MatrixStack modelviewMatrix = identityStack();
MatrixStack projectionMatrix = identityStack();
// The list has one identityStack per unit, matching kTextureUnitCount of 4. Any element left out
// of the list would start with an all-zero matrix at level 0 instead of the identity.
MatrixStack textureMatrix[kTextureUnitCount] = {identityStack(), identityStack(), identityStack(),
                                                identityStack()};

// Element (row, column) sits at column * 4 + row and is the dot product of a's row with b's
// column. When a is the identity, out equals b. out is written while a and b are still being read,
// which is why they must not alias.
void multiplyMatrices(const float* a, const float* b, float* out) {
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            out[column * 4 + row] = a[row] * b[column * 4] + a[4 + row] * b[column * 4 + 1] +
                                    a[8 + row] * b[column * 4 + 2] + a[12 + row] * b[column * 4 + 3];
        }
    }
}

void loadIdentity(MatrixStack& stack) {
    std::memcpy(topMatrix(stack), kIdentity, sizeof kIdentity);
}

// Overwrites the top level in place; top and the other levels are untouched.
void loadMatrix(MatrixStack& stack, const float* matrix) {
    std::memcpy(topMatrix(stack), matrix, sizeof kIdentity);
}

// top = top x matrix, so matrix acts on vertices before the old top does. The product goes through
// a temporary because multiplyMatrices cannot write into its own input.
void multiplyMatrix(MatrixStack& stack, const float* matrix) {
    float product[16];
    multiplyMatrices(topMatrix(stack), matrix, product);
    loadMatrix(stack, product);
}

void pushMatrix(MatrixStack& stack) {
    // With depth 32, top never passes 31.
    if (stack.top + 1 >= kMatrixStackDepth) return;
    std::memcpy(stack.m[stack.top + 1], stack.m[stack.top], sizeof kIdentity);
    ++stack.top;
}

void popMatrix(MatrixStack& stack) {
    // Levels above the new top keep their old contents until a later push overwrites them.
    if (stack.top > 0) --stack.top;
}

// Changes only column 3, which gives top x T(x, y, z) without a full multiply. From the identity,
// translating by (1, 2, 3) leaves m[12..15] = 1, 2, 3, 1.
void translateMatrix(MatrixStack& stack, float x, float y, float z) {
    float* m = topMatrix(stack);
    for (int row = 0; row < 4; ++row)
        m[12 + row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
}

// Scales columns 0 to 2 by x, y and z, which equals top x diag(x, y, z, 1); column 3 stays as it
// was.
void scaleMatrix(MatrixStack& stack, float x, float y, float z) {
    float* m = topMatrix(stack);
    for (int row = 0; row < 4; ++row) {
        m[row] *= x;
        m[4 + row] *= y;
        m[8 + row] *= z;
    }
}

void rotateMatrix(MatrixStack& stack, float angle, float x, float y, float z) {
    // Degrees are converted in double and only the results are cast to float.
    const float s = static_cast<float>(std::sin(angle * std::numbers::pi / 180.0));
    const float c = static_cast<float>(std::cos(angle * std::numbers::pi / 180.0));
    float r[16];
    std::memcpy(r, kIdentity, sizeof kIdentity);
    // at(row, column) indexes r column-major.
    auto at = [&r](int row, int column) -> float& { return r[column * 4 + row]; };
    // About one axis the matrix is written out directly, whatever the axis's length.
    if (x == 0.0f && y == 0.0f && z != 0.0f) {
        at(0, 0) = c;
        at(1, 1) = c;
        // A negative axis swaps the signs, which rotates by -angle. For angle 90 about +z, s = 1
        // and c is about 0, so column 0 becomes (0, 1, 0) and x turns into y.
        at(0, 1) = z < 0.0f ? s : -s;
        at(1, 0) = z < 0.0f ? -s : s;
    } else if (x == 0.0f && z == 0.0f && y != 0.0f) {
        at(0, 0) = c;
        at(2, 2) = c;
        at(0, 2) = y < 0.0f ? -s : s;
        at(2, 0) = y < 0.0f ? s : -s;
    } else if (y == 0.0f && z == 0.0f && x != 0.0f) {
        at(1, 1) = c;
        at(2, 2) = c;
        at(1, 2) = x < 0.0f ? s : -s;
        at(2, 1) = x < 0.0f ? -s : s;
    } else {
        const float length = std::sqrt(x * x + y * y + z * z);
        // A zero axis (0, 0, 0) fails all three tests above, reaches this check and returns with
        // the stack unchanged.
        if (length <= 1.0e-4f) return;
        x /= length;
        y /= length;
        z /= length;
        const float oneMinusC = 1.0f - c;
        // The axis-angle rotation matrix for the now unit-length axis.
        at(0, 0) = (oneMinusC * x * x) + c;
        at(0, 1) = (oneMinusC * x * y) - z * s;
        at(0, 2) = (oneMinusC * z * x) + y * s;
        at(1, 0) = (oneMinusC * x * y) + z * s;
        at(1, 1) = (oneMinusC * y * y) + c;
        at(1, 2) = (oneMinusC * y * z) - x * s;
        at(2, 0) = (oneMinusC * z * x) - y * s;
        at(2, 1) = (oneMinusC * y * z) + x * s;
        at(2, 2) = (oneMinusC * z * z) + c;
    }
    multiplyMatrix(stack, r);
}

void perspectiveMatrix(MatrixStack& stack, double fovy, double aspect, double zNear, double zFar) {
    // Half the field, in radians.
    const double radians = fovy / 2.0 * std::numbers::pi / 180.0;
    const double depth = zFar - zNear;
    const double sine = std::sin(radians);
    // sine is 0 for a field of 0 or 360 degrees; these cases return with the stack unchanged.
    if (depth == 0.0 || sine == 0.0 || aspect == 0.0) return;
    // For fovy 90, cotangent is 1; with aspect 2, m[0] is 0.5.
    const double cotangent = std::cos(radians) / sine;
    float m[16] = {};
    m[0] = static_cast<float>(cotangent / aspect);
    m[5] = static_cast<float>(cotangent);
    m[10] = static_cast<float>(-(zFar + zNear) / depth);
    // Copies -z into w; m[15] stays 0.
    m[11] = -1.0f;
    m[14] = static_cast<float>(-2.0 * zNear * zFar / depth);
    multiplyMatrix(stack, m);
}

void orthographicMatrix(MatrixStack& stack, double left, double right, double bottom, double top,
                        double zNear, double zFar) {
    float m[16];
    std::memcpy(m, kIdentity, sizeof kIdentity);
    // For left -1 and right 1, m[0] is 1 and m[12] is 0.
    m[0] = static_cast<float>(2.0 / (right - left));
    m[5] = static_cast<float>(2.0 / (top - bottom));
    m[10] = static_cast<float>(-2.0 / (zFar - zNear));
    m[12] = static_cast<float>(-(right + left) / (right - left));
    m[13] = static_cast<float>(-(top + bottom) / (top - bottom));
    m[14] = static_cast<float>(-(zFar + zNear) / (zFar - zNear));
    multiplyMatrix(stack, m);
}

void lookAtMatrix(MatrixStack& stack, float eyeX, float eyeY, float eyeZ, float centreX, float centreY,
                  float centreZ, float upX, float upY, float upZ) {
    // The code builds three axes. forward is normalised, side comes from forward and up, and up is
    // then rebuilt from side and forward. Rows 0 to 2 of m become side, up and -forward.
    float forward[3] = {centreX - eyeX, centreY - eyeY, centreZ - eyeZ};
    float up[3] = {upX, upY, upZ};
    normalise3(forward);
    float side[3];
    cross3(forward, up, side);
    normalise3(side);
    cross3(side, forward, up);
    float m[16];
    std::memcpy(m, kIdentity, sizeof kIdentity);
    for (int axis = 0; axis < 3; ++axis) {
        m[axis * 4] = side[axis];
        m[axis * 4 + 1] = up[axis];
        m[axis * 4 + 2] = -forward[axis];
    }
    multiplyMatrix(stack, m);
    // Multiplied after the rotation, the -eye translation acts on vertices first, so the eye moves
    // to the origin before the axes turn.
    translateMatrix(stack, -eyeX, -eyeY, -eyeZ);
}

// a, b and c are row 0 of m's 3 x 3 part (m[0], m[4], m[8]), because the input is column-major.
void normalMatrix(const float* m, float* out) {
    // Cofactors of the 3 x 3 part: the inverse transposed is the cofactor matrix over the determinant.
    const float a = m[0], b = m[4], c = m[8];
    const float d = m[1], e = m[5], f = m[9];
    const float g = m[2], h = m[6], i = m[10];
    const float cofactors[9] = {e * i - f * h,    -(d * i - f * g), d * h - e * g,
                                -(b * i - c * h), a * i - c * g,    -(a * h - b * g),
                                b * f - c * e,    -(a * f - c * d), a * e - b * d};
    // Expansion along row 0. For a uniform scale by 2, the cofactors are 4 on the diagonal, the
    // determinant is 8, and out is 0.5 on the diagonal.
    const float determinant = a * cofactors[0] + b * cofactors[1] + c * cofactors[2];
    if (determinant == 0.0f || !std::isfinite(determinant)) {
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(out, identity, sizeof identity);
        return;
    }
    // Column-major: column k holds the cofactors of row k of m's 3 x 3 (row k, column j at 3k + j).
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out[column * 3 + row] = cofactors[row * 3 + column] / determinant;
}

void resetMatrixStacks() {
    // Whole-stack assignment also resets top to 0.
    modelviewMatrix = identityStack();
    projectionMatrix = identityStack();
    for (MatrixStack& stack : textureMatrix)
        stack = identityStack();
}
