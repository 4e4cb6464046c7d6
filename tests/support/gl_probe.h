// Reading GL state, pixels and textures back, and drawing plain rectangles, in the GL tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>

#include "assets/texture.h"
#include "platform/gl.h"
#include "shell/app.h"

using Rgba = std::array<int, 4>;

inline Rgba readPixel(int x, int y) {
    uint8_t p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

inline GLint getInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

inline std::array<GLint, 4> getViewport() {
    std::array<GLint, 4> v{};
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

inline std::array<float, 16> getMatrix(GLenum name) {
    std::array<float, 16> m{};
    glGetFloatv(name, m.data());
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

// Clears the whole window (bars included) to one colour.
inline void clearWindow(float r, float g, float b, float a) {
    glViewport(0, 0, screenWidth, screenHeight);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Width of a texture's mipmap level as GL allocated it.
inline GLint levelWidth(const Texture* texture, int level) {
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    return width;
}

// An axis-aligned rectangle at depth z in the current transform, counter-clockwise, with the current
// colour and state.
inline void drawRectangle(float x0, float y0, float x1, float y1, float z = 0.0f) {
    glBegin(GL_QUADS);
    glVertex3f(x0, y0, z);
    glVertex3f(x1, y0, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x0, y1, z);
    glEnd();
}
