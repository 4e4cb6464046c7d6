// The noise planet, the hollow planet and the column tunnel: cells, shape and what gets drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "geometry/noise_spheres.h"
#include "gl_capture.h"
#include "gl_test_context.h"
#include "render/render_flags.h"
#include "render/render_state.h"

namespace {

constexpr int32_t kView = 64;

class ColumnLandscapes : public ::testing::Test {
  protected:
    void SetUp() override {
        openTestGlContext(kView, kView);
        resetGLState(nullptr);
        renderState.cullFace = false;
    }

    // Clears, draws in a view that holds -extent..extent, and counts the lit pixels.
    int32_t litPixelsAfter(float extent, const std::function<void()>& draw) {
        clearToBlack();
        setUpObjectView(kView, extent);
        draw();
        return countLitPixels(kView, kView);
    }
};

const float* cellVertex(const ColumnCells& cells, int32_t cell, int32_t vertex) {
    return cells.positions + 3 * (8 * cell + vertex);
}
float length(const float* p) {
    return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
}

// Quads drawn, each as two triangles.
int32_t quadsDrawn(const std::function<void()>& draw) {
    return int32_t(captureTriangles(draw).size()) / 2;
}

// Whether every draw that draw makes comes from uploaded buffers, and there is at least one.
bool drawsUploadedMeshOnly(const std::function<void()>& draw) {
    const std::vector<CapturedDraw> draws = captureDraws(draw);
    for (const CapturedDraw& d : draws) {
        if (!d.uploadedMesh) return false;
    }
    return !draws.empty();
}

// Base corners black, texture s 0.5 and r 0, every top corner at most white.
void expectColumnColouring(const ColumnCells& cells) {
    for (int32_t cell = 0; cell < cells.cellCount; ++cell) {
        for (int32_t v = 0; v < 8; ++v) {
            const float* colour = cells.colours + 3 * (8 * cell + v);
            const float* tex = cells.texCoords + 3 * (8 * cell + v);
            ASSERT_EQ(colour[0], colour[1]);
            ASSERT_EQ(colour[0], colour[2]);
            if (v < 4) {
                ASSERT_EQ(colour[0], 0.0f) << cell;
            }
            ASSERT_LE(colour[0], 1.0f);
            ASSERT_EQ(tex[0], 0.5f);
            ASSERT_EQ(tex[2], 0.0f);
        }
    }
}

TEST_F(ColumnLandscapes, NoisePlanetIsBuiltByItsFirstCallAndDrawnByTheNext) {
    ASSERT_EQ(noisePlanetMesh.vertexArray, 0u) << "run this test in a process of its own";
    EXPECT_TRUE(captureDraws([] { drawNoisePlanet(); }).empty());
    const uint32_t uploaded = noisePlanetMesh.vertexArray;
    EXPECT_NE(uploaded, 0u);
    EXPECT_EQ(noisePlanetCells.cellCount, 10861);
    EXPECT_GT(litPixelsAfter(150.0f, [] { drawNoisePlanet(); }), kView * kView / 4);
    EXPECT_EQ(quadsDrawn([] { drawNoisePlanet(); }), 5 * 10861);
    EXPECT_TRUE(drawsUploadedMeshOnly([] { drawNoisePlanet(); }));
    EXPECT_EQ(noisePlanetMesh.vertexArray, uploaded); // built once

    const ColumnCells& cells = noisePlanetCells;
    expectColumnColouring(cells);
    for (int32_t cell = 0; cell < cells.cellCount; ++cell) {
        // Tops at 80 + 40 a with the ramp coordinate 1 - a; bases 70 + 40 x (0 .. about 1.02).
        const float top = length(cellVertex(cells, cell, 4));
        const float a = (top - 80.0f) / 40.0f;
        ASSERT_GE(a, -1e-4f) << cell;
        ASSERT_LE(a, 1.0f + 1e-4f) << cell;
        for (int32_t v = 0; v < 8; ++v)
            ASSERT_NEAR(cells.texCoords[3 * (8 * cell + v) + 1], 1.0f - a, 1e-4f);
        const float base = length(cellVertex(cells, cell, 0));
        ASSERT_GE(base, 69.0f) << cell;
        ASSERT_LE(base, 112.0f) << cell;
    }

    // Ring 0: four cells whose two upper corners meet at the pole.
    for (int32_t cell = 0; cell < 4; ++cell) {
        for (int32_t pair : {0, 4}) {
            const float* a = cellVertex(cells, cell, pair);
            const float* b = cellVertex(cells, cell, pair + 1);
            EXPECT_NEAR(a[0], 0.0f, 1e-4f);
            EXPECT_NEAR(a[2], 0.0f, 1e-4f);
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(a[axis], b[axis], 1e-4f);
        }
    }
    // Ring 64 (132 cells) starts on the equator; the ring before it is north of it.
    int32_t first = 0;
    for (int32_t j = 0; j < 64; ++j)
        first += planetRingCellCount(128, j);
    EXPECT_GT(cellVertex(cells, first - 1, 0)[1], 1.0f);
    for (int32_t cell = first; cell < first + 132; ++cell)
        ASSERT_NEAR(cellVertex(cells, cell, 0)[1], 0.0f, 1e-3f);
    EXPECT_LT(cellVertex(cells, first + 132, 0)[1], -1.0f);
}

TEST_F(ColumnLandscapes, HollowPlanetHangsFromItsShell) {
    ASSERT_EQ(hollowPlanetMesh.vertexArray, 0u) << "run this test in a process of its own";
    EXPECT_TRUE(captureDraws([] { drawHollowPlanet(); }).empty());
    const uint32_t uploaded = hollowPlanetMesh.vertexArray;
    EXPECT_NE(uploaded, 0u);
    EXPECT_EQ(hollowPlanetCells.cellCount, 2817);
    EXPECT_GT(litPixelsAfter(150.0f, [] { drawHollowPlanet(); }), kView * kView / 4);
    EXPECT_EQ(quadsDrawn([] { drawHollowPlanet(); }), 5 * 2817);
    EXPECT_TRUE(drawsUploadedMeshOnly([] { drawHollowPlanet(); }));
    EXPECT_EQ(hollowPlanetMesh.vertexArray, uploaded);

    const ColumnCells& cells = hollowPlanetCells;
    expectColumnColouring(cells);
    for (int32_t cell = 0; cell < cells.cellCount; ++cell) {
        ASSERT_NEAR(length(cellVertex(cells, cell, 0)), 128.0f, 1e-3f) << cell;
        const float a = (128.0f - length(cellVertex(cells, cell, 4))) / 108.0f;
        ASSERT_GT(a, 0.0f) << cell;
        for (int32_t v = 0; v < 4; ++v)
            ASSERT_EQ(cells.texCoords[3 * (8 * cell + v) + 1], 1.0f);
        for (int32_t v = 4; v < 8; ++v) {
            ASSERT_NEAR(cells.texCoords[3 * (8 * cell + v) + 1], std::clamp(1.0f - a, 0.01f, 0.99f), 1e-4f);
        }
    }
}

TEST_F(ColumnLandscapes, TunnelDrawsNothingBeforeItsFirstRebuildThenItsColumns) {
    EXPECT_EQ(litPixelsAfter(250.0f, [] { drawColumnTunnel(0.0f, 0); }), 0);
    for (int32_t i = 0; i < 1024 * 24; ++i)
        ASSERT_EQ(columnTunnelCells.positions[i], 0.0f);

    // t = 0: no swirl yet, every column has the height of the beat pulse I.
    const float pulse = 1.0f + 0.1f * std::pow(1.25f, 4.0f);
    EXPECT_GT(litPixelsAfter(250.0f, [] { drawColumnTunnel(0.0f, METABALL_REBUILD); }), 0);
    const ColumnCells& cells = columnTunnelCells;
    EXPECT_EQ(cells.cellCount, 1024);
    for (int32_t cell = 0; cell < 1024; ++cell) {
        const int32_t ring = cell / 32;
        for (int32_t v = 0; v < 8; ++v) {
            const float* p = cellVertex(cells, cell, v);
            const float radius = std::sqrt(p[0] * p[0] + p[1] * p[1]);
            ASSERT_NEAR(radius, v < 4 ? 60.0f : 60.0f - 30.0f * pulse, 2e-3f) << cell;
            const bool farEnd = (v % 4) >= 2;
            ASSERT_EQ(p[2], 6.0f * float(ring + (farEnd ? 1 : 0)));
            ASSERT_NEAR(cells.texCoords[3 * (8 * cell + v) + 1], 1.0f - pulse, 1e-4f);
            ASSERT_NEAR(cells.colours[3 * (8 * cell + v)], v < 4 ? 0.0f : 1.0f, 1e-4f);
        }
    }
    EXPECT_EQ(quadsDrawn([] { drawColumnTunnel(0.0f, 0); }), 5 * 1024);

    // By t = 4 the swirl has replaced the flat start: heights spread over most of 0.05 I .. 0.95 I.
    drawColumnTunnel(4.0f, METABALL_REBUILD);
    float lowest = 1e9f, highest = -1e9f;
    for (int32_t cell = 0; cell < 1024; ++cell) {
        const float* p = cellVertex(cells, cell, 4);
        const float height = (60.0f - std::sqrt(p[0] * p[0] + p[1] * p[1])) / 30.0f;
        lowest = std::min(lowest, height);
        highest = std::max(highest, height);
    }
    EXPECT_GE(lowest, 0.05f * pulse - 1e-3f);
    EXPECT_LE(highest, 0.95f * pulse + 1e-3f);
    EXPECT_GT(highest - lowest, 0.7f * pulse);

    // Without the rebuild bit the arrays stay as they are.
    const float before = cells.positions[3 * 8 * 100 + 3 * 4];
    drawColumnTunnel(5.0f, 0);
    EXPECT_EQ(cells.positions[3 * 8 * 100 + 3 * 4], before);
}

} // namespace
