// Reading pixels, textures and the drawing state back, and drawing plain rectangles, in the GL tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>

#include "assets/texture.h"
#include "platform/gl.h"
#include "render/draw_calls.h"
#include "render/matrix_stack.h"
#include "render/render_flags.h"
#include "render/render_state.h"
#include "shell/app.h"

using Rgba = std::array<int, 4>;

// A pixel of the window's back buffer (the screen the state draws to when no target is set).
inline Rgba readPixel(int x, int y) {
    uint8_t p[4] = {};
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    forgetAppliedState();
    return {p[0], p[1], p[2], p[3]};
}

// A texel of a render target's texture (a screen copy or the 256 x 256 target), read through its
// framebuffer: what a scene drew there.
inline Rgba readTargetPixel(const Texture* target, int x, int y) {
    uint8_t p[4] = {};
    glBindFramebuffer(GL_FRAMEBUFFER, target->colourFramebuffer);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    forgetAppliedState();
    return {p[0], p[1], p[2], p[3]};
}

inline GLint getInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The viewport the drawing state holds (and hands to GL at the next draw).
inline std::array<GLint, 4> getViewport() {
    const int32_t* v = renderState.viewport;
    return {v[0], v[1], v[2], v[3]};
}

inline std::array<float, 16> getMatrix(const MatrixStack& stack) {
    std::array<float, 16> m{};
    const float* top = topMatrix(stack);
    for (int i = 0; i < 16; ++i)
        m[i] = top[i];
    return m;
}

inline bool isIdentity(const std::array<float, 16>& m) {
    for (int i = 0; i < 16; ++i) {
        if (std::abs(m[i] - ((i % 5 == 0) ? 1.0f : 0.0f)) > 1e-6f) return false;
    }
    return true;
}

// Each channel within tolerance of the expected 0..255 value.
inline ::testing::AssertionResult colourNear(const Rgba& actual, const Rgba& expected, int tolerance = 2) {
    for (int i = 0; i < 4; ++i) {
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "got (" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", " << actual[3]
                   << "), expected (" << expected[0] << ", " << expected[1] << ", " << expected[2] << ", "
                   << expected[3] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// Channel value of a colour component in 0..1.
inline int byteOf(double value) {
    return static_cast<int>(value * 255.0 + 0.5);
}

// Clears the whole window (bars included) to one colour, and its depth.
inline void clearWindow(float r, float g, float b, float a) {
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
    glViewport(0, 0, screenWidth, screenHeight);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    forgetAppliedState();
}

// Clears a render target's colour to one colour and the shared depth to 1.
inline void clearRenderTarget(const Texture* target, float r, float g, float b, float a) {
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    forgetAppliedState();
}

// Width of a texture's mipmap level as GL allocated it.
inline GLint levelWidth(const Texture* texture, int level) {
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    forgetAppliedState();
    return width;
}

// An axis-aligned rectangle at depth z in the current transform, counter-clockwise, with the current
// colour and state.
inline void drawRectangle(float x0, float y0, float x1, float y1, float z = 0.0f) {
    const float corners[4][3] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    drawVertices(Primitive::Quads,
                 VertexInput{&corners[0][0], 3, nullptr, nullptr, 0, nullptr, 0, nullptr, 4});
}
