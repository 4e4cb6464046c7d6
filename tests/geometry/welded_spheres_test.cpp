// The welded geodesic sphere, its instances with contact darkening, the chains and oriented boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "geometry/scratch.h"
#include "geometry/welded_spheres.h"
#include "gl_capture.h"
#include "gl_test_context.h"
#include "message_box_recorder.h"
#include "render/math_helpers.h"
#include "render/matrix_stack.h"
#include "render/render_flags.h"
#include "render/render_state.h"

namespace {

constexpr int32_t kView = 64;

class WeldedSpheres : public ::testing::Test {
  protected:
    void SetUp() override {
        openTestGlContext(kView, kView);
        resetGLState(nullptr);
        buildGeoSphere(4);
    }
};

// How many triangles use each undirected edge.
std::map<std::pair<int32_t, int32_t>, int32_t> edgeUses(const GeoSphere& s) {
    std::map<std::pair<int32_t, int32_t>, int32_t> uses;
    for (int32_t f = 0; f < s.faceCount; ++f) {
        const int32_t* t = s.triangles.data() + 3 * f;
        for (int k = 0; k < 3; ++k)
            ++uses[std::minmax(t[k], t[(k + 1) % 3])];
    }
    return uses;
}

TEST_F(WeldedSpheres, FourPassesGiveAClosedUnitSphere) {
    const GeoSphere& s = geoSphere;
    EXPECT_EQ(s.vertexCount, 1026);
    EXPECT_EQ(s.faceCount, 2048);
    ASSERT_EQ(s.positions.size(), 3u * 1026u);
    ASSERT_EQ(s.shade.size(), 4u * 1026u);
    for (int32_t v = 0; v < s.vertexCount; ++v) {
        const float* p = s.positions.data() + 3 * v;
        ASSERT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0f, 1e-6f) << v;
        const float* t = s.texCoords.data() + 3 * v;
        ASSERT_EQ(t[0], 0.5f);
        ASSERT_NEAR(t[1], std::clamp((p[0] + p[1] + 2.0f) / 4.0f, 0.0f, 1.0f), 1e-6f);
    }
    // Welded: each edge belongs to exactly two triangles.
    for (const auto& [edge, count] : edgeUses(s))
        ASSERT_EQ(count, 2) << edge.first << "-" << edge.second;
    // Counter-clockwise from outside.
    for (int32_t f = 0; f < s.faceCount; ++f) {
        const int32_t* t = s.triangles.data() + 3 * f;
        float n[3];
        triangleNormal(&s.positions[size_t(3 * t[0])], &s.positions[size_t(3 * t[1])],
                       &s.positions[size_t(3 * t[2])], n);
        const float* a = &s.positions[size_t(3 * t[0])];
        ASSERT_GT(n[0] * a[0] + n[1] * a[1] + n[2] * a[2], 0.9f) << f;
    }
}

TEST_F(WeldedSpheres, AVertexWithTooManyEdgesIsReportedAndLeftUnwelded) {
    // A fan of 40 triangles around vertex 0: 40 edges from it plus 40 on the rim.
    GeoSphere& s = geoSphere;
    s.positions.assign({0, 0, 1});
    s.triangles.clear();
    for (int32_t k = 0; k < 40; ++k) {
        const float angle = float(k) * 6.2831853f / 40.0f;
        s.positions.insert(s.positions.end(), {std::cos(angle), std::sin(angle), 0.0f});
        s.triangles.insert(s.triangles.end(), {0, 1 + k, 1 + (k + 1) % 40});
    }
    s.vertexCount = 41;
    s.faceCount = 40;

    const std::vector<float> corners = s.positions;
    const std::vector<int32_t> fan = s.triangles;
    ContinuableErrors continuable;
    subdivideWelded();
    ASSERT_FALSE(recordedMessages().empty());
    EXPECT_EQ(recordedMessages().front().text, "out of hash");
    ASSERT_EQ(s.faceCount, 160);
    ASSERT_EQ(s.positions.size(), size_t(3 * s.vertexCount));
    // Each triangle became (a, ab, ca), (ab, b, bc), (ab, bc, ca), (ca, bc, c) with every
    // midpoint, welded or not, half way along its edge.
    for (int32_t f = 0; f < 40; ++f) {
        const int32_t* t = s.triangles.data() + 12 * f;
        const int32_t a = fan[size_t(3 * f)], b = fan[size_t(3 * f + 1)], c = fan[size_t(3 * f + 2)];
        ASSERT_EQ(t[0], a);
        ASSERT_EQ(t[4], b);
        ASSERT_EQ(t[11], c);
        const int32_t ab = t[1], bc = t[5], ca = t[2];
        for (auto [mid, p, q] : {std::tuple{ab, a, b}, std::tuple{bc, b, c}, std::tuple{ca, c, a}}) {
            ASSERT_LT(mid, s.vertexCount);
            for (int axis = 0; axis < 3; ++axis) {
                ASSERT_FLOAT_EQ(s.positions[size_t(3 * mid + axis)],
                                (corners[size_t(3 * p + axis)] + corners[size_t(3 * q + axis)]) * 0.5f);
            }
        }
    }
}

TEST_F(WeldedSpheres, CopiesDarkenOnlyWhereTheyMeet) {
    const float radii[2] = {1.0f, 1.0f};
    const GeoSphere& s = geoSphere;
    setUpObjectView(kView, 4.0f);

    // 3 apart: 3 / 1.2 = 2.5 is not below 2, so nothing darkens.
    const float apart[6] = {0, 0, 0, 0, 3, 0};
    drawSphereInstances(apart, radii, 2);
    for (float value : s.shade)
        ASSERT_EQ(value, 1.0f);

    // 2 apart: the last copy drawn (at y = 2) darkens to 0.75 at its vertex (0, -1, 0), which
    // touches the first copy, and stays white on the far side.
    const float touching[6] = {0, 0, 0, 0, 2, 0};
    drawSphereInstances(touching, radii, 2);
    float darkest = 1.0f;
    for (int32_t v = 0; v < s.vertexCount; ++v) {
        const float* p = s.positions.data() + 3 * v;
        const float* shade = s.shade.data() + 4 * v;
        darkest = std::min(darkest, shade[0]);
        ASSERT_EQ(shade[3], 1.0f);
        ASSERT_EQ(shade[0], shade[1]);
        if (p[1] == -1.0f) {
            EXPECT_NEAR(shade[0], 0.75f, 1e-6f);
        }
        if (p[1] > 0.0f) {
            EXPECT_EQ(shade[0], 1.0f) << v;
        }
    }
    EXPECT_NEAR(darkest, 0.75f, 1e-6f);
}

TEST_F(WeldedSpheres, InstancesAreDrawnScaledAtTheirPositions) {
    const float positions[6] = {-2, 0, 0, 2, 0, 0};
    const float radii[2] = {0.5f, 1.0f};
    setUpObjectView(kView, 4.0f);
    renderState.cullFace = false;
    float minX[2] = {1e9f, 1e9f}, maxX[2] = {-1e9f, -1e9f};
    for (const CapturedPolygon& polygon :
         captureTriangles([&] { drawSphereInstances(positions, radii, 2); })) {
        for (const CapturedVertex& v : polygon.vertices) {
            const float x = (v.window[0] / kView * 2.0f - 1.0f) * 4.0f; // back to object units
            const int copy = x > 0.0f;
            minX[copy] = std::min(minX[copy], x);
            maxX[copy] = std::max(maxX[copy], x);
        }
    }
    EXPECT_NEAR(minX[0], -2.5f, 1e-3f);
    EXPECT_NEAR(maxX[0], -1.5f, 1e-3f);
    EXPECT_NEAR(minX[1], 1.0f, 1e-3f);
    EXPECT_NEAR(maxX[1], 3.0f, 1e-3f);
}

// What drawSphereChains takes from the generator, modelled on its walk: per chain a length,
// three values per sphere and three turns.
uint32_t stateAfterChains() {
    randomState = 0x2B1F2C52u;
    for (int chain = 0; chain < 16; ++chain) {
        const int n = int(randomFloat() * 6.0f + 4.0f);
        for (int i = 0; i < 3 * n + 3; ++i)
            randomFloat();
    }
    return randomState;
}

TEST_F(WeldedSpheres, ChainsAreBuiltFromTheirSeedByTheFirstCallAndDrawnByTheNext) {
    ASSERT_EQ(sphereChainsMesh.vertexArray, 0u) << "run this test in a process of its own";
    const uint32_t expected = stateAfterChains();
    randomState = 4242; // whatever came before does not matter

    auto litPixels = [] {
        clearToBlack();
        setUpObjectView(kView, 200.0f);
        drawSphereChains();
        return countLitPixels(kView, kView);
    };
    EXPECT_EQ(litPixels(), 0);
    EXPECT_EQ(randomState, expected);
    const uint32_t uploaded = sphereChainsMesh.vertexArray;
    EXPECT_NE(uploaded, 0u);
    EXPECT_GT(litPixels(), 0);
    EXPECT_EQ(randomState, expected); // drawing again takes nothing from the generator
    // Later calls draw the buffers the first one made, all chains in one draw.
    const std::vector<CapturedDraw> draws = captureDraws([] { drawSphereChains(); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_TRUE(draws[0].uploadedMesh);
    EXPECT_EQ(sphereChainsMesh.vertexArray, uploaded);
}

TEST_F(WeldedSpheres, OrientedBoxStandsAlongItsDirectionWithGlowingTips) {
    const float position[3] = {0, 0, 0};
    float direction[3] = {0, 0, 3}; // made unit in place
    const float sizes[3] = {1, 1, 1};
    setUpObjectView(8, 4.0f);
    void* mark = scratchAlloc(0);
    scratchRelease(mark);

    std::vector<CapturedPolygon> polygons =
        captureTriangles([&] { drawOrientedBoxes(position, direction, 1, sizes, 1, RF_NO_CULL); });
    EXPECT_EQ(direction[2], 1.0f);
    ASSERT_FALSE(polygons.empty());
    float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
    int32_t corners = 0;
    for (const CapturedPolygon& polygon : polygons) {
        corners += int32_t(polygon.vertices.size()) == 3 ? 2 : int32_t(polygon.vertices.size());
        for (const CapturedVertex& v : polygon.vertices) {
            // Window (x, y) = object + 4 in an 8-pixel view of -4..4; depth = 0.5 - z / 8.
            const float p[3] = {v.window[0] - 4.0f, v.window[1] - 4.0f, (0.5f - v.window[2]) * 8.0f};
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], p[axis]);
                high[axis] = std::max(high[axis], p[axis]);
            }
            const bool tip = p[2] > 1.0f;
            EXPECT_NEAR(v.colour[0], tip ? 1.0f : 0.0f, 1e-3f);
            EXPECT_NEAR(v.colour[1], tip ? 0.666f : 0.0f, 1e-3f);
            EXPECT_NEAR(v.colour[2], 0.0f, 1e-3f);
        }
    }
    EXPECT_EQ(corners, 24); // six quads
    const float expectedLow[3] = {-1, -1, 0}, expectedHigh[3] = {1, 1, 2};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(low[axis], expectedLow[axis], 1e-3f) << axis;
        EXPECT_NEAR(high[axis], expectedHigh[axis], 1e-3f) << axis;
    }
    // The scratch memory is given back.
    EXPECT_EQ(scratchAlloc(0), mark);
    scratchRelease(mark);
}

TEST_F(WeldedSpheres, OrientedBoxAlongEveryAxisIsWhole) {
    // The box's sides are found from its direction crossed with x: along x that cross is zero.
    struct Case {
        float direction[3];
        float low[3], high[3];
    } cases[] = {
        {{1, 0, 0}, {0, -1, -1}, {2, 1, 1}}, {{-1, 0, 0}, {-2, -1, -1}, {0, 1, 1}},
        {{0, 1, 0}, {-1, 0, -1}, {1, 2, 1}}, {{0, -1, 0}, {-1, -2, -1}, {1, 0, 1}},
        {{0, 0, 1}, {-1, -1, 0}, {1, 1, 2}}, {{0, 0, -1}, {-1, -1, -2}, {1, 1, 0}},
        {{2, 0, 0}, {0, -1, -1}, {2, 1, 1}}, // made unit first
    };
    const float position[3] = {0, 0, 0};
    const float sizes[3] = {1, 1, 1};
    setUpObjectView(8, 4.0f);
    for (Case& c : cases) {
        const std::vector<CapturedPolygon> polygons =
            captureTriangles([&] { drawOrientedBoxes(position, c.direction, 1, sizes, 1, RF_NO_CULL); });
        ASSERT_FALSE(polygons.empty());
        float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
        for (const CapturedPolygon& polygon : polygons) {
            for (const CapturedVertex& v : polygon.vertices) {
                const float p[3] = {v.window[0] - 4.0f, v.window[1] - 4.0f, (0.5f - v.window[2]) * 8.0f};
                for (int axis = 0; axis < 3; ++axis) {
                    ASSERT_TRUE(std::isfinite(p[axis])) << c.direction[0] << " " << c.direction[1];
                    low[axis] = std::min(low[axis], p[axis]);
                    high[axis] = std::max(high[axis], p[axis]);
                }
            }
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(low[axis], c.low[axis], 1e-3f)
                << "axis " << axis << " of direction " << c.direction[0] << " " << c.direction[1] << " "
                << c.direction[2];
            EXPECT_NEAR(high[axis], c.high[axis], 1e-3f)
                << "axis " << axis << " of direction " << c.direction[0] << " " << c.direction[1] << " "
                << c.direction[2];
        }
    }
}

TEST_F(WeldedSpheres, OrientedBoxFacesAreWoundOutwards) {
    // Seen at a slant every face shows some area; with back faces culled only the faces towards
    // the viewer (+z in eye space) may remain: the nearest corner is drawn, the farthest is not.
    const float position[3] = {0, 0, 0};
    float direction[3] = {0.3f, 0.4f, 1.0f};
    const float sizes[3] = {0.7f, 0.9f, 0.5f};
    setUpObjectView(64, 4.0f);
    rotateMatrix(modelviewMatrix, 25.0f, 1, 0, 0);
    rotateMatrix(modelviewMatrix, 35.0f, 0, 1, 0);
    auto depths = [&](RenderFlags flags) {
        std::vector<float> all;
        for (const CapturedPolygon& polygon :
             captureTriangles([&] { drawOrientedBoxes(position, direction, 1, sizes, 1, flags); })) {
            for (const CapturedVertex& v : polygon.vertices)
                all.push_back(v.window[2]);
        }
        return all;
    };
    const std::vector<float> every = depths(RF_NO_CULL);
    const std::vector<float> front = depths(0);
    ASSERT_FALSE(front.empty());
    const float nearest = *std::min_element(every.begin(), every.end());
    const float farthest = *std::max_element(every.begin(), every.end());
    EXPECT_EQ(*std::min_element(front.begin(), front.end()), nearest);
    EXPECT_LT(*std::max_element(front.begin(), front.end()), farthest);
}

} // namespace
