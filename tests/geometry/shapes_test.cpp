// The shape generators and the bevelled cube: sizes, placement and outward-facing triangles.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/shapes.h"
#include "gl_test_context.h"
#include "render/render_flags.h"

namespace {

// Each test gets its own 64 by 64 GL context and reset GL state before any generator is called.
class Shapes : public ::testing::Test {
  protected:
    void SetUp() override {
        openTestGlContext(64, 64);
        resetGLState(nullptr);
    }
};

float dot(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Every triangle with area faces away from the origin (its normal points to its own side); the
// rest, triangles collapsed at a pole, number `degenerateExpected`.
void expectOutwardFacing(const Mesh* mesh, int32_t degenerateExpected) {
    // Testing the normal against the centroid only proves outward facing for closed shapes around
    // the origin, which is why open shapes skip it.
    int32_t degenerate = 0;
    for (int32_t f = 0; f < mesh->faceCount; ++f) {
        const MeshFace& face = mesh->faces[f];
        // A zero normal means the triangle has no area, as at a pole where two corners coincide,
        // so it has no direction to test and is counted instead.
        if (dot(face.normal, face.normal) == 0.0f) {
            ++degenerate;
            continue;
        }
        ASSERT_GT(dot(face.normal, face.centroid), 0.0f) << "face " << f;
    }
    EXPECT_EQ(degenerate, degenerateExpected);
}

void expectFiniteUnitNormals(const Mesh* mesh) {
    for (int32_t v = 0; v < mesh->vertexCount; ++v) {
        const float* n = mesh->normals + 3 * v;
        ASSERT_TRUE(std::isfinite(n[0]) && std::isfinite(n[1]) && std::isfinite(n[2])) << v;
        ASSERT_NEAR(dot(n, n), 1.0f, 1e-4f) << v;
    }
}

// `closed` decides whether the centroid test applies; the grid and the tube are open and are
// checked by their own tests.
struct ShapeCase {
    const char* name;
    Mesh* (*make)();
    int32_t vertices;
    int32_t triangles;
    bool closed;
    int32_t collapsed; // triangles without area: the top row and, pole made a point, the bottom row
};

// Worked counts: sphere 64 by 64 has 65 by 65 = 4225 vertices and 64·64·2 = 8192 triangles, 64
// collapsed per pole row; grid 17·17 = 289; tube 33·9 = 297; bevelled cube 294 + 84 + 8 = 386.
const ShapeCase kStartupShapes[] = {
    {"box", [] { return makeBox(1.0f, 0); }, 24, 12, true, 0},
    {"sphere", [] { return makeSphere(64, 64, 0); }, 4225, 8192, true, 128},
    {"wrapped sphere", [] { return makeWrappedSphere(32, 32, 0); }, 1056, 2048, true, 32},
    {"open sphere", [] { return makeOpenSphere(32, 32, 0); }, 1056, 2048, true, 0},
    {"grid", [] { return makeGrid(16, 16, 1.0f, 1.0f, 0); }, 289, 512, false, 0},
    {"tube", [] { return makeTube(32, 8, 0); }, 297, 512, false, 0},
    {"bevelled cube", [] { return makeBevelledCube(0); }, 386, 768, true, 0},
};

TEST_F(Shapes, StartupSizesFacingAndNormals) {
    for (const ShapeCase& shape : kStartupShapes) {
        SCOPED_TRACE(shape.name);
        Mesh* mesh = shape.make();
        EXPECT_EQ(mesh->vertexCount, shape.vertices);
        EXPECT_EQ(mesh->faceCount, shape.triangles);
        for (int32_t i = 0; i < 3 * mesh->faceCount; ++i) {
            ASSERT_GE(mesh->indices[i], 0);
            ASSERT_LT(mesh->indices[i], mesh->vertexCount);
        }
        for (int32_t v = 0; v < mesh->vertexCount; ++v)
            ASSERT_EQ(mesh->texCoords[3 * v + 2], 0.0f);
        if (shape.closed) expectOutwardFacing(mesh, shape.collapsed);
        expectFiniteUnitNormals(mesh);
    }
}

TEST_F(Shapes, BoxFacesHaveAxisNormalsOnEveryVertex) {
    Mesh* box = makeBox(1.0f, 0);
    for (int32_t f = 0; f < box->faceCount; ++f) {
        const MeshFace& face = box->faces[f];
        // Vertex normals are unit and equal their face normal, so a sum of absolute components of
        // 1 leaves only one nonzero axis.
        EXPECT_NEAR(std::fabs(face.normal[0]) + std::fabs(face.normal[1]) + std::fabs(face.normal[2]), 1.0f,
                    1e-6f);
        for (int32_t v : {face.a, face.b, face.c}) {
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(box->normals[3 * v + axis], face.normal[axis], 1e-6f);
        }
    }
    // Texture corners run (0, 0), (1, 0), (1, 1), (0, 1) on each face.
    EXPECT_EQ(box->texCoords[3 * 6], 1.0f);
    // Vertex 6 is the third corner of the second face (vertices 4 to 7), so it carries (1, 1).
    EXPECT_EQ(box->texCoords[3 * 6 + 1], 1.0f);
}

TEST_F(Shapes, SphereStartsAtUpperPoleAndDuplicatesTheSeam) {
    Mesh* sphere = makeSphere(64, 64, 0);
    const float* p = sphere->positions;
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_EQ(p[1], 1.0f);
    EXPECT_EQ(p[2], 0.0f);
    EXPECT_EQ(sphere->texCoords[0], 0.0f);
    EXPECT_EQ(sphere->texCoords[1], 0.0f);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(p[3 * 64 + axis], p[axis], 1e-7f);
    EXPECT_EQ(sphere->texCoords[3 * 64], 1.0f);
    // Column 64 of ring 32 repeats column 0 on the equator.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(p[3 * (32 * 65 + 64) + axis], p[3 * (32 * 65) + axis], 1e-6f);
    // The lower pole is a point too, and its normals point down, out of the sphere.
    for (int32_t k = 0; k <= 64; ++k) {
        // Ring 64, the lower pole, starts at 64·65; all 65 of its vertices sit on the y axis.
        const int32_t v = 64 * 65 + k;
        EXPECT_EQ(p[3 * v], 0.0f);
        EXPECT_EQ(p[3 * v + 2], 0.0f);
        EXPECT_LT(sphere->normals[3 * v + 1], -0.9f) << k;
    }
}

TEST_F(Shapes, WrappedSphereJoinsItsLastColumnToColumnZero) {
    Mesh* sphere = makeWrappedSphere(32, 32, 0);
    // The last square of ring 0: vertices 31, 63, 32 and 31, 32, 0.
    const int32_t* last = sphere->indices + 3 * 2 * 31;
    EXPECT_EQ(last[0], 31);
    EXPECT_EQ(last[1], 63);
    EXPECT_EQ(last[2], 32);
    EXPECT_EQ(last[5], 0);
    // Ring 0 is a tiny circle, not a point, so no triangle of the upper pole collapses.
    for (int32_t f = 0; f < 2 * 32; ++f) {
        const float* n = sphere->faces[f].normal;
        ASSERT_GT(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 0.5f) << f;
    }
}

TEST_F(Shapes, OpenSphereLeavesAnOpeningAtTheLowerPole) {
    Mesh* sphere = makeOpenSphere(32, 32, 0);
    // The test expects ring 0 at an angle of 0.05 / 32 and ring 32 at that plus 0.95π; the opening
    // lies below ring 32.
    const double lastTheta = 0.95 * 3.14159265358979 + 0.05 / 32;
    float lowest = 1.0f;
    for (int32_t v = 0; v < sphere->vertexCount; ++v)
        lowest = std::min(lowest, sphere->positions[3 * v + 1]);
    EXPECT_NEAR(lowest, std::cos(lastTheta), 1e-5);
    // The rim of the opening: the last ring, a circle of radius sin(theta) around the y axis.
    for (int32_t k = 0; k < 32; ++k) {
        // Thirty-three rings of 32 vertices make 1056, so the last ring starts at 32·32.
        const float* p = sphere->positions + 3 * (32 * 32 + k);
        EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[2] * p[2]), std::sin(lastTheta), 1e-5);
        EXPECT_NEAR(p[1], std::cos(lastTheta), 1e-5);
    }
    // Ring 0 sits just off the upper pole.
    EXPECT_NEAR(sphere->positions[1], std::cos(0.05 / 32), 1e-6);
}

TEST_F(Shapes, GridSpansItsCellsAroundTheOriginAndFacesUp) {
    Mesh* grid = makeGrid(16, 16, 1.0f, 1.0f, 0);
    const float* first = grid->positions;
    const float* last = grid->positions + 3 * 288;
    // Seventeen vertices one unit apart run from -8.5 to -8.5 + 16 = 7.5 on each axis; vertex 288
    // is the last of 17·17.
    EXPECT_EQ(first[0], -8.5f);
    EXPECT_EQ(first[1], 0.0f);
    EXPECT_EQ(first[2], -8.5f);
    EXPECT_EQ(last[0], 7.5f);
    EXPECT_EQ(last[2], 7.5f);
    EXPECT_EQ(grid->texCoords[3 * 288], 16.0f); // one repeat per cell
    for (int32_t f = 0; f < grid->faceCount; ++f)
        ASSERT_NEAR(grid->faces[f].normal[1], 1.0f, 1e-6f) << f;
}

TEST_F(Shapes, TubeRunsFromHalfItsRowsDownAndFacesOut) {
    Mesh* tube = makeTube(32, 8, 0);
    for (int32_t k = 0; k <= 32; ++k) {
        // The top ring sits at half of 8 rows, +4, and ring 8, starting at 8·33, sits at -4.
        EXPECT_EQ(tube->positions[3 * k + 1], 4.0f);
        EXPECT_EQ(tube->positions[3 * (8 * 33 + k) + 1], -4.0f);
    }
    for (int32_t f = 0; f < tube->faceCount; ++f) {
        const MeshFace& face = tube->faces[f];
        // The centroid with y zeroed is the outward radial direction, because an open tube cannot
        // use the origin test.
        const float radial[3] = {face.centroid[0], 0.0f, face.centroid[2]};
        ASSERT_GT(dot(face.normal, radial), 0.0f) << f;
    }
}

TEST_F(Shapes, BevelledCubePullsEdgesAndCornersIn) {
    Mesh* cube = makeBevelledCube(0);
    // The mesh uses the shared `bevelledCubePositions` array directly as its positions.
    EXPECT_EQ(cube->positions, bevelledCubePositions);
    int32_t inside = 0, edges = 0, corners = 0;
    for (int32_t v = 0; v < cube->vertexCount; ++v) {
        const float* p = cube->positions + 3 * v;
        const float* t = cube->texCoords + 3 * v;
        int32_t onFace = 0, onEdge = 0;
        for (int axis = 0; axis < 3; ++axis) {
            onFace += std::fabs(p[axis]) == 1.0f;
            onEdge += std::fabs(std::fabs(p[axis]) - 0.9375f) < 1e-6f;
        }
        // The vertex classes: one coordinate at ±1 means a face vertex, two at ±0.9375 means an
        // edge vertex, and anything else is one of the pulled-in corners.
        if (onFace == 1 && onEdge == 0) {
            ++inside;
        } else if (onEdge == 2 && onFace == 0) {
            ++edges;
        } else {
            ++corners;
            for (int axis = 0; axis < 3; ++axis) {
                // Positive and negative corner coordinates differ slightly, so each sign has its
                // own expected value.
                EXPECT_NEAR(p[axis], p[axis] > 0 ? 0.888859f : -0.888863f, 1e-4f);
            }
            EXPECT_NEAR(t[0], p[0] > 0 ? 0.944427f : 0.055557f, 1e-4f);
            EXPECT_NEAR(t[1], p[1] > 0 ? 0.944427f : 0.055557f, 1e-4f);
            continue;
        }
        // Everything else lies on the 0.25 lattice and is projected along z.
        for (int axis = 0; axis < 3; ++axis) {
            const float a = std::fabs(p[axis]);
            if (a != 1.0f && a != 0.9375f) {
                EXPECT_EQ(std::fmod(a, 0.25f), 0.0f) << v;
            }
        }
        EXPECT_FLOAT_EQ(t[0], (p[0] + 1.0f) / 2.0f);
        EXPECT_FLOAT_EQ(t[1], (p[1] + 1.0f) / 2.0f);
    }
    // 294 is 6 faces of 7 by 7 lattice points, and 84 is 12 edges of 7.
    EXPECT_EQ(inside, 294);
    EXPECT_EQ(edges, 84);
    EXPECT_EQ(corners, 8);

    // Welded: every edge is shared by exactly two triangles, so the surface is closed.
    std::vector<int32_t> edgeUses(size_t(cube->vertexCount) * size_t(cube->vertexCount), 0);
    for (int32_t f = 0; f < cube->faceCount; ++f) {
        const int32_t* t = cube->indices + 3 * f;
        for (int k = 0; k < 3; ++k) {
            const int32_t a = std::min(t[k], t[(k + 1) % 3]), b = std::max(t[k], t[(k + 1) % 3]);
            ++edgeUses[size_t(a) * size_t(cube->vertexCount) + size_t(b)];
        }
    }
    // A count of 1 would be an open border, and more than 2 a fold.
    for (int32_t uses : edgeUses)
        ASSERT_TRUE(uses == 0 || uses == 2);
}

} // namespace
