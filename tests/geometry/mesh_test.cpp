// The mesh builder: normals, bounds, derived coordinates and colours, and what the uploaded buffers draw.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assets/texture.h"
#include "geometry/mesh.h"
#include "gl_capture.h"
#include "gl_test_context.h"
#include "render/render_flags.h"
#include "render/render_state.h"

namespace {

constexpr int32_t kView = 32;

class MeshBuilder : public ::testing::Test {
  protected:
    void SetUp() override {
        openTestGlContext(64, 64);
        resetGLState(nullptr);
        renderState.cullFace = false;
    }

    // Builds from copies the fixture keeps alive, as the builder keeps the caller's arrays.
    Mesh* build(std::vector<float> positions, std::vector<int32_t> indices, RenderFlags options,
                std::vector<float> texCoords = {}, std::vector<float> colours = {}) {
        const int32_t vertexCount = int32_t(positions.size() / 3);
        kept.push_back(std::move(positions));
        const float* p = kept.back().data();
        const float* t = nullptr;
        const float* c = nullptr;
        if (!texCoords.empty()) {
            kept.push_back(std::move(texCoords));
            t = kept.back().data();
        }
        if (!colours.empty()) {
            kept.push_back(std::move(colours));
            c = kept.back().data();
        }
        keptIndices.push_back(std::move(indices));
        const std::vector<int32_t>& i = keptIndices.back();
        return buildMesh(i.data(), p, t, c, nullptr, nullptr, vertexCount, int32_t(i.size() / 3), 0, options);
    }

    std::vector<std::vector<float>> kept;
    std::vector<std::vector<int32_t>> keptIndices;
};

void expectNear3(const float* actual, float x, float y, float z, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual[0], x, tolerance);
    EXPECT_NEAR(actual[1], y, tolerance);
    EXPECT_NEAR(actual[2], z, tolerance);
}

TEST_F(MeshBuilder, VertexNormalIsUnweightedSumOfItsTriangleNormals) {
    // Corner (1, 1, 1) of a cube: two triangles of the top face, one small triangle of the front
    // face and one large one of the right face. Weighting by area or angle would lean elsewhere.
    Mesh* mesh = build({1,  1,  1, 1, 1,  -1, -1, 1, -1, -1, 1, 1, // corner, top face
                        -1, 1,  1, 1, -1, 1,                       // front face
                        1,  -9, 1, 1, 1,  -9},                     // right face, large
                       {0, 1, 2, 0, 2, 3, 0, 4, 5, 0, 6, 7}, 0);
    const float s = 1.0f / std::sqrt(6.0f);
    expectNear3(mesh->normals, s, 2 * s, s);
    expectNear3(mesh->faces[0].normal, 0, 1, 0);
    expectNear3(mesh->faces[2].normal, 0, 0, 1);
    expectNear3(mesh->faces[3].normal, 1, 0, 0);
    // Faces copy their corners and carry their centroids.
    EXPECT_EQ(mesh->faces[3].a, 0);
    EXPECT_EQ(mesh->faces[3].b, 6);
    EXPECT_EQ(mesh->faces[3].c, 7);
    expectNear3(mesh->faces[3].centroid, 1, -7.0f / 3.0f, -7.0f / 3.0f);
}

TEST_F(MeshBuilder, RadiusIsMeasuredFromOriginAndCentreIsMeanPosition) {
    Mesh* mesh = build({3, 0, 0, 4, 0, 0, 4, 1, 0}, {0, 1, 2}, 0);
    EXPECT_NEAR(mesh->radius, std::sqrt(17.0f), 1e-5f);
    expectNear3(mesh->centre, 11.0f / 3.0f, 1.0f / 3.0f, 0.0f);

    Mesh* atOrigin = build({0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2}, 0);
    EXPECT_EQ(atOrigin->radius, 0.0f);
}

TEST_F(MeshBuilder, SphereMapDerivesCoordinatesFromNormals) {
    // Three flat triangles facing +z, +x and +y.
    Mesh* mesh = build({0, 0, 0, 1, 0, 0, 0, 1, 0, //
                        0, 0, 0, 0, 1, 0, 0, 0, 1, //
                        0, 0, 0, 0, 0, 1, 1, 0, 0},
                       {0, 1, 2, 3, 4, 5, 6, 7, 8}, MESH_SPHERE_MAP);
    ASSERT_NE(mesh->texCoords, nullptr);
    struct Case {
        int32_t vertex;
        float s, t;
    };
    for (const Case& c : {Case{0, 0.5f, 0.5f}, Case{3, 0.75f, 0.5f}, Case{6, 0.5f, 1.0f}}) {
        SCOPED_TRACE(c.vertex);
        expectNear3(mesh->texCoords + 3 * c.vertex, c.s, c.t, 0.0f);
    }

    // Caller coordinates are kept as they are.
    std::vector<float> own(9, 0.25f);
    Mesh* withOwn = build({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, MESH_SPHERE_MAP, own);
    EXPECT_EQ(withOwn->texCoords, kept.back().data());
    EXPECT_EQ(withOwn->texCoords[0], 0.25f);
}

TEST_F(MeshBuilder, NormalColoursOnlyWhenCallerGivesNone) {
    Mesh* derived = build({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, MESH_NORMAL_COLOURS);
    ASSERT_NE(derived->colours, nullptr);
    expectNear3(derived->colours, 0.5f, 0.5f, 1.0f);

    Mesh* own =
        build({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, MESH_NORMAL_COLOURS, {}, {1, 0, 0, 1, 0, 0, 1, 0, 0});
    EXPECT_EQ(own->colours, kept.back().data());
    expectNear3(own->colours, 1, 0, 0);
}

TEST_F(MeshBuilder, NormalCopiesApplyOnlyWithSmoothIndices) {
    // Two triangles that share no vertex: copying vertex 3's normal onto vertex 0 is visible.
    static const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1};
    static const int32_t indices[] = {0, 1, 2, 3, 4, 5};
    static const int32_t copies[] = {0, 3};
    Mesh* plain = buildMesh(indices, positions, nullptr, nullptr, nullptr, nullptr, 6, 2, 0, 0);
    Mesh* copiesOnly = buildMesh(indices, positions, nullptr, nullptr, nullptr, copies, 6, 2, 1, 0);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(copiesOnly->normals[i], plain->normals[i]) << i;

    Mesh* smoothed = buildMesh(indices, positions, nullptr, nullptr, indices, copies, 6, 2, 1, 0);
    expectNear3(smoothed->normals, 1, 0, 0); // took vertex 3's (+x) normal
    expectNear3(plain->normals, 0, 0, 1);    // its own (+z) one
}

TEST_F(MeshBuilder, TrianglesWithoutAreaAndUnusedVerticesLeaveNoNaN) {
    // Triangle 1 is degenerate (two corners coincide), vertex 5 is used by nothing but the
    // degenerate triangle, vertex 6 by nothing at all.
    for (RenderFlags options : {RenderFlags{0}, RF_FLAT | MESH_SPHERE_MAP | MESH_NORMAL_COLOURS}) {
        SCOPED_TRACE(options);
        Mesh* mesh = build({0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 2, 0, 2, 2, 0, 3, 3, 0, 5, 5, 5},
                           {0, 1, 2, 3, 4, 5}, options);
        for (int32_t v = 0; v < mesh->vertexCount; ++v) {
            const float* n = mesh->normals + 3 * v;
            ASSERT_TRUE(std::isfinite(n[0]) && std::isfinite(n[1]) && std::isfinite(n[2])) << v;
            EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f) << v;
        }
        expectNear3(mesh->faces[1].normal, 0, 0, 0);
        // The degenerate triangle added nothing to the vertices it shares with nobody else.
        expectNear3(mesh->normals, 0, 0, 1);
        if (mesh->texCoords != nullptr) {
            for (int32_t i = 0; i < 3 * mesh->vertexCount; ++i)
                ASSERT_TRUE(std::isfinite(mesh->texCoords[i]));
        }
    }
}

TEST_F(MeshBuilder, SeamFixWrapsTheLowCornersOfTrianglesCrossingTheSeam) {
    const std::vector<float> positions = {-1, -1, 0, 1, -1, 0, 0, 1, 0, //
                                          -1, -1, 0, 1, -1, 0, 0, 1, 0, //
                                          -1, -1, 0, 1, -1, 0, 0, 1, 0};
    const std::vector<float> texCoords = {0.95f, 0.5f, 0, 0.05f, 0.5f,  0, 0.9f, 0.5f, 0,  // s crosses
                                          0.1f,  0.5f, 0, 0.85f, 0.5f,  0, 0.5f, 0.5f, 0,  // jump 0.75
                                          0.5f,  0.1f, 0, 0.5f,  0.95f, 0, 0.5f, 0.5f, 0}; // t crosses
    Mesh* mesh = build(positions, {0, 1, 2, 3, 4, 5, 6, 7, 8}, MESH_SEAM_FIX, texCoords);
    const float expected[9][2] = {{0.95f, 0.5f}, {1.05f, 0.5f}, {0.9f, 0.5f}, //
                                  {0.1f, 0.5f},  {0.85f, 0.5f}, {0.5f, 0.5f}, //
                                  {0.5f, 1.1f},  {0.5f, 0.95f}, {0.5f, 0.5f}};

    setUpObjectView(kView, 2.0f);
    std::vector<CapturedPolygon> polygons = captureTriangles([&] { drawGpuMesh(mesh->gpu); });
    ASSERT_EQ(polygons.size(), 3u);
    for (size_t p = 0; p < 3; ++p) {
        ASSERT_EQ(polygons[p].vertices.size(), 3u);
        for (const CapturedVertex& v : polygons[p].vertices) {
            // Corners are told apart by where they land: (-1, -1), (1, -1), (0, 1).
            const int corner = v.window[1] > kView / 2 ? 2 : (v.window[0] < kView / 2 ? 0 : 1);
            SCOPED_TRACE(testing::Message() << "triangle " << p << " corner " << corner);
            EXPECT_NEAR(v.texCoord[0], expected[3 * p + corner][0], 1e-5f);
            EXPECT_NEAR(v.texCoord[1], expected[3 * p + corner][1], 1e-5f);
        }
    }
    EXPECT_EQ(mesh->texCoords[3], 0.05f); // the stored array is left alone
}

// Builds a triangle over the middle of the view coloured red, then turns the caller's colours
// green: the buffers uploaded at build time must still draw red, whichever way they were made,
// and drawMesh draws them rather than the caller's arrays, again and again.
TEST_F(MeshBuilder, UploadedMeshDrawsWhatWasBuilt) {
    for (RenderFlags options : {RenderFlags{0}, RF_FLAT, MESH_SEAM_FIX}) {
        SCOPED_TRACE(options);
        Mesh* mesh = build({-1, -1, 0, 1, -1, 0, 0, 1, 0}, {0, 1, 2}, options, {0, 0, 0, 1, 0, 0, 0, 1, 0},
                           {1, 0, 0, 1, 0, 0, 1, 0, 0});
        std::vector<float>& colours = kept.back();
        for (size_t i = 0; i < colours.size(); i += 3)
            colours[i] = 0, colours[i + 1] = 1;

        for (int pass = 0; pass < 2; ++pass) {
            clearToBlack();
            setUpObjectView(kView, 1.5f);
            const std::vector<CapturedDraw> draws = captureDraws([&] { drawMesh(mesh, 0); });
            ASSERT_EQ(draws.size(), 1u);
            EXPECT_TRUE(draws[0].uploadedMesh);
            uint8_t middle[3], corner[3];
            readPixelRgb(kView / 2, kView / 2, middle);
            readPixelRgb(1, kView - 2, corner);
            EXPECT_EQ(middle[0], 255) << "pass " << pass;
            EXPECT_EQ(middle[1], 0) << "pass " << pass;
            EXPECT_EQ(corner[0] | corner[1] | corner[2], 0) << "pass " << pass;
        }
    }
}

TEST_F(MeshBuilder, EachBuildAdvancesTheLoadingBarOnce) {
    const int32_t before = loadingSteps;
    build({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, 0);
    EXPECT_EQ(loadingSteps, before + 1);
    build({}, {}, 0); // no faces: empty buffers, still one step
    EXPECT_EQ(loadingSteps, before + 2);
}

} // namespace
