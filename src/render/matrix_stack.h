// The matrix stacks the drawing code transforms with: modelview, projection and one texture matrix
// per unit. Column-major 4 x 4 floats, as the shaders take them; every verb multiplies onto the top
// of the stack from the right, as GL's matrix calls did, with the same float arithmetic.
#pragma once

#include <cstdint>

// Deep enough for the nested saves of the overlays inside a scene; a push beyond it is ignored.
inline constexpr int32_t kMatrixStackDepth = 32;
inline constexpr int32_t kTextureUnitCount = 4;

struct MatrixStack {
    float m[kMatrixStackDepth][16];
    int32_t top; // index of the current matrix
};

extern MatrixStack modelviewMatrix;
extern MatrixStack projectionMatrix;
extern MatrixStack textureMatrix[kTextureUnitCount];

inline float* topMatrix(MatrixStack& stack) {
    return stack.m[stack.top];
}
inline const float* topMatrix(const MatrixStack& stack) {
    return stack.m[stack.top];
}

void loadIdentity(MatrixStack& stack);
void loadMatrix(MatrixStack& stack, const float* matrix);
void multiplyMatrix(MatrixStack& stack, const float* matrix);
// The top is copied one level up; popping below the bottom is ignored.
void pushMatrix(MatrixStack& stack);
void popMatrix(MatrixStack& stack);
void translateMatrix(MatrixStack& stack, float x, float y, float z);
// angle in degrees about the axis (x, y, z); an axis shorter than 1e-4 changes nothing.
void rotateMatrix(MatrixStack& stack, float angle, float x, float y, float z);
void scaleMatrix(MatrixStack& stack, float x, float y, float z);
// A perspective of vertical field fovy (degrees) and aspect width / height; a degenerate one
// (zero depth range, field or aspect) changes nothing.
void perspectiveMatrix(MatrixStack& stack, double fovy, double aspect, double zNear, double zFar);
void orthographicMatrix(MatrixStack& stack, double left, double right, double bottom, double top,
                        double zNear, double zFar);
// The view from eye towards centre with up roughly up.
void lookAtMatrix(MatrixStack& stack, float eyeX, float eyeY, float eyeZ, float centreX, float centreY,
                  float centreZ, float upX, float upY, float upZ);

// out = a x b for column-major 4 x 4 matrices; out may not alias a or b.
void multiplyMatrices(const float* a, const float* b, float* out);
// The transposed inverse of m's upper-left 3 x 3 (the normal matrix), column-major 3 x 3; the
// identity when m's 3 x 3 part is singular.
void normalMatrix(const float* m, float* out);
// The stacks at their start: each holds one identity matrix.
void resetMatrixStacks();
