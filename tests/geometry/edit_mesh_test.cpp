// The editable mesh on the CPU: cube, extrusion, triangulation, normals, subdivision and smoothing.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "geometry/edit_mesh.h"
#include "message_box_recorder.h"

namespace {

// Every directed edge once and its reverse once: a closed, consistently wound surface.
bool closedSurface(const EditMesh* mesh, int32_t* edgeCount) {
    // Counts each directed edge, from corner e to corner e + 1 with wrap-around, over every
    // triangle. On a closed surface wound one way, each directed edge occurs once and so does its
    // reverse.
    std::map<std::pair<int32_t, int32_t>, int32_t> directed;
    for (const EditTriangle& t : mesh->triangles)
        for (int32_t e = 0; e < 3; ++e)
            ++directed[{t[e], t[(e + 1) % 3]}];
    bool closed = true;
    for (const auto& [edge, count] : directed) {
        auto reverse = directed.find({edge.second, edge.first});
        // An edge used twice in the same direction means two neighbours are wound alike, and a
        // missing reverse means a boundary. Either case clears the flag, but the loop still runs
        // to the end, so the edge count is always written.
        if (count != 1 || reverse == directed.end() || reverse->second != 1) closed = false;
    }
    *edgeCount = int32_t(directed.size() / 2);
    return closed;
}

void expectPoint(const EditPoint& p, float x, float y, float z, float tolerance = 1e-6f) {
    EXPECT_NEAR(p[0], x, tolerance);
    EXPECT_NEAR(p[1], y, tolerance);
    EXPECT_NEAR(p[2], z, tolerance);
}

// The opening's object at full growth: the six extrusions of its table, all at amount 1.
EditMesh* fullyGrownObject() {
    // Each call passes amount, height and taper, then two masks that choose which quads grow (the
    // fifth is tested against side bits), then two values; the last one becomes the new quads'
    // tag. Call order matters because later masks pick quads made by earlier calls.
    EditMesh* mesh = createEditCube(1.0f);
    // On the plain cube, side mask 53 is 1 + 4 + 16 + 32, which names the +y, -x, +x and -y faces
    // by the side bits the first test checks.
    extrudeQuads(mesh, 1.0f, 0.25f, 0.6f, 1, 53, 1, 2);
    extrudeQuads(mesh, 1.0f, 1.0f, 1.0f, 2, 1, 2, 2);
    extrudeQuads(mesh, 1.0f, 3.0f, 0.1f, 4, 10, 2, 2);
    extrudeQuads(mesh, 1.0f, 3.5f, 0.5f, 1, 8, 1, 4);
    extrudeQuads(mesh, 1.0f, 1.0f, 0.1f, 2, 1, 4, 4);
    extrudeQuads(mesh, 1.0f, 2.0f, 0.5f, 1, 2, 1, 4);
    // The caller owns the result and releases it with freeEditMesh. The object has 82 quads on 84
    // vertices.
    return mesh;
}

} // namespace

TEST(EditCube, QuadsFaceOutwardsWithTheirSideBits) {
    EditMesh* mesh = createEditCube(1.0f);
    ASSERT_EQ(mesh->quadCount, 6);
    ASSERT_EQ(mesh->vertexCount, 8);
    EXPECT_EQ(mesh->triangulated, 0);
    EXPECT_TRUE(mesh->normals.empty());
    EXPECT_TRUE(mesh->triangles.empty());
    const float normals[6][3] = {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}};
    // Side bits are distinct powers of two, so one mask can name any set of faces.
    const int32_t sides[6] = {1, 32, 2, 4, 8, 16};
    for (int32_t q = 0; q < 6; ++q) {
        const EditQuad& quad = mesh->quads[q];
        expectPoint(quad.normal, normals[q][0], normals[q][1], normals[q][2]);
        EXPECT_EQ(quad.side, sides[q]);
        EXPECT_EQ(quad.generation, 1);
        EXPECT_EQ(quad.tag, 1);
        // Every corner lies on the face the normal names.
        for (int32_t corner : {quad.a, quad.b, quad.c, quad.d}) {
            const EditPoint& p = mesh->positions[corner];
            // A cube of size 1 has its corners at ±1, so each corner's dot product with its face
            // normal is exactly 1.
            EXPECT_FLOAT_EQ(p[0] * normals[q][0] + p[1] * normals[q][1] + p[2] * normals[q][2], 1.0f);
        }
    }
    freeEditMesh(mesh);
}

TEST(EditCube, TriangulatedCubeHasTwelveOutwardTrianglesAndLeaningNormals) {
    EditMesh* mesh = createEditCube(1.0f);
    triangulateQuads(mesh);
    ASSERT_EQ(mesh->triangleCount, 12);
    ASSERT_EQ(int32_t(mesh->triangles.size()), 12);
    EXPECT_EQ(mesh->triangulated, 1);
    EXPECT_EQ(mesh->quadCount, 0);
    EXPECT_TRUE(mesh->quads.empty());
    // The first quad becomes two triangles that share corner 0 and keep the quad's winding.
    EXPECT_EQ(mesh->triangles[0], (EditTriangle{0, 2, 1}));
    EXPECT_EQ(mesh->triangles[1], (EditTriangle{0, 3, 2}));
    int32_t edges = 0;
    EXPECT_TRUE(closedSurface(mesh, &edges));
    for (const EditTriangle& t : mesh->triangles) {
        const EditPoint &a = mesh->positions[t[0]], &b = mesh->positions[t[1]], &c = mesh->positions[t[2]];
        float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        // The cross product of two edges is the triangle's winding normal. Its dot product with
        // the sum of the corners (three times the centroid) is positive only when it points away
        // from the origin, which means outward for a convex shape centred there.
        EXPECT_GT(n[0] * (a[0] + b[0] + c[0]) + n[1] * (a[1] + b[1] + c[1]) + n[2] * (a[2] + b[2] + c[2]),
                  0.0f);
    }
    // Vertex 0 (1, 1, 1): two +y, two +z and one +x triangle, plus the (0, 1, 0) start.
    const float root14 = std::sqrt(14.0f);
    ASSERT_EQ(mesh->normals.size(), 8u);
    // At vertex 0 the unit face normals and the start value sum to (1, 3, 2), whose length is √14.
    // Normalising gives these components.
    expectPoint(mesh->normals[0], 1 / root14, 3 / root14, 2 / root14);
    for (const EditPoint& n : mesh->normals)
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-6f);
    freeEditMesh(mesh);
}

TEST(EditNormals, VertexWithoutTrianglesKeepsUp) {
    EditMesh* mesh = createEditCube(1.0f);
    triangulateQuads(mesh);
    mesh->positions.push_back({5, 5, 5});
    // vertexCount is raised to match the new position, because the normals array is sized from it,
    // as the next assertion expects.
    mesh->vertexCount = 9;
    computeEditNormals(mesh);
    ASSERT_EQ(mesh->normals.size(), 9u);
    // A vertex that no triangle touches keeps only the start value, (0, 1, 0).
    expectPoint(mesh->normals[8], 0, 1, 0);
    freeEditMesh(mesh);
}

TEST(Extrusion, AmountZeroLeavesHalfSizeCapInTheFace) {
    EditMesh* mesh = createEditCube(1.0f);
    extrudeQuads(mesh, 0.0f, 0.25f, 0.6f, 1, 2, 1, 7); // the +z face only
    // The chosen face becomes a cap plus four walls: 6 − 1 + 5 = 10 quads. The four cap corners
    // are new: 8 + 4 = 12 vertices.
    ASSERT_EQ(mesh->quadCount, 10);
    ASSERT_EQ(mesh->vertexCount, 12);
    // The +z face (quad 2, corners 0, 4, 5, 1) is replaced in place by cap and walls.
    const EditQuad& cap = mesh->quads[2];
    // The cap takes quad 2's slot and the walls are inserted right after it, so every later quad
    // moves up four places.
    EXPECT_EQ(cap.a, 8);
    EXPECT_EQ(cap.d, 11);
    EXPECT_EQ(cap.side, 1);
    // Each wall joins one edge of the old face to the matching cap edge. The walls take side bits
    // 2, 4, 8 and 16 in the order of the face's edges, and the cap takes 1.
    const EditQuad expectedWalls[4] = {{0, 4, 9, 8, {}, 2, 2, 7},
                                       {4, 5, 10, 9, {}, 4, 2, 7},
                                       {5, 1, 11, 10, {}, 8, 2, 7},
                                       {1, 0, 8, 11, {}, 16, 2, 7}};
    for (int32_t w = 0; w < 4; ++w) {
        const EditQuad& wall = mesh->quads[3 + w];
        const EditQuad& expected = expectedWalls[w];
        EXPECT_EQ(wall.a, expected.a);
        EXPECT_EQ(wall.b, expected.b);
        EXPECT_EQ(wall.c, expected.c);
        EXPECT_EQ(wall.d, expected.d);
        EXPECT_EQ(wall.side, expected.side);
        EXPECT_EQ(wall.generation, 2);
        EXPECT_EQ(wall.tag, 7);
        // In the face plane the walls face outwards too.
        expectPoint(wall.normal, 0, 0, 1);
    }
    // With amount 0 the cap stays in the face plane.
    expectPoint(cap.normal, 0, 0, 1);
    EXPECT_EQ(mesh->quads[0].side, 1); // the untouched +y face keeps its place and bits
    EXPECT_EQ(mesh->quads[7].side, 4); // ... and the -x face follows the new quads
    // Corners 0 (1,1,1), 4 (1,-1,1), 5 (-1,-1,1), 1 (-1,1,1) at half size around (0, 0, 1).
    expectPoint(mesh->positions[8], 0.5f, 0.5f, 1);
    expectPoint(mesh->positions[9], 0.5f, -0.5f, 1);
    expectPoint(mesh->positions[10], -0.5f, -0.5f, 1);
    expectPoint(mesh->positions[11], -0.5f, 0.5f, 1);
    freeEditMesh(mesh);
}

TEST(Extrusion, AmountOneRaisesTaperedCap) {
    EditMesh* mesh = createEditCube(1.0f);
    extrudeQuads(mesh, 1.0f, 0.25f, 0.6f, 1, 16, 1, 2); // the +x face, edge 2
    ASSERT_EQ(mesh->vertexCount, 12);
    // Height 0.25 times the mean edge 2 puts the cap 0.5 out; taper 0.6 of the half size 1.
    for (int32_t v = 8; v < 12; ++v) {
        // x = 1 + 0.5, because the +x face lies at distance 1 from the origin.
        EXPECT_FLOAT_EQ(mesh->positions[v][0], 1.5f);
        EXPECT_NEAR(std::fabs(mesh->positions[v][1]), 0.6f, 1e-6f);
        EXPECT_NEAR(std::fabs(mesh->positions[v][2]), 0.6f, 1e-6f);
    }
    // The walls lean outwards: their normals have grown an x component and still face away.
    for (int32_t w = 6; w < 10; ++w) {
        // The +x face is quad 5, so its cap stays at 5 and its walls fill slots 6 to 9.
        EXPECT_GT(mesh->quads[w].normal[0], 0.5f);
        EXPECT_NEAR(mesh->quads[w].normal[0] * mesh->quads[w].normal[0] +
                        mesh->quads[w].normal[1] * mesh->quads[w].normal[1] +
                        mesh->quads[w].normal[2] * mesh->quads[w].normal[2],
                    1.0f, 1e-5f);
    }
    freeEditMesh(mesh);
}

TEST(Extrusion, MaskSelectingNothingStillRecomputesQuadNormals) {
    EditMesh* mesh = createEditCube(1.0f);
    mesh->quads[3].normal = {7, 7, 7};
    mesh->positions[0] = {1, 2, 1}; // tilts the +y, +z and +x faces
    // Side mask 63 names all six faces, but the other mask, 64, matches none of the cube quads,
    // which all have generation 1, so nothing grows.
    extrudeQuads(mesh, 1.0f, 1.0f, 1.0f, 64, 63, 1, 2);
    EXPECT_EQ(mesh->quadCount, 6);
    EXPECT_EQ(mesh->vertexCount, 8);
    // The (7, 7, 7) normal is overwritten by the recomputed (-1, 0, 0), so every quad normal is
    // rebuilt even when no quad is added.
    expectPoint(mesh->quads[3].normal, -1, 0, 0);
    // Lifting vertex 0 to y = 2 tilts the +y face, so its normal keeps a large y component that is
    // no longer 1.
    EXPECT_LT(mesh->quads[0].normal[1], 0.999f);
    EXPECT_GT(mesh->quads[0].normal[1], 0.5f);
    freeEditMesh(mesh);
}

TEST(Extrusion, GenerationsAndTagsChainAcrossExtrusions) {
    EditMesh* mesh = createEditCube(1.0f);
    extrudeQuads(mesh, 1.0f, 1.0f, 1.0f, 1, 1, 1, 2);
    // Quad counts go 6, 10, 14. Quad 0, the +y slot, holds the cap of both extrusions.
    extrudeQuads(mesh, 1.0f, 1.0f, 1.0f, 2, 1, 2, 4); // the new cap only
    ASSERT_EQ(mesh->quadCount, 14);
    EXPECT_EQ(mesh->quads[0].generation, 4);
    EXPECT_EQ(mesh->quads[0].tag, 4);
    // The first cap sits at y = 1 + 1 × mean edge 2 = 3, and taper 1 keeps its size at ±1. The
    // second cap sits at 3 + 2 = 5, which gives corner (1, 5, 1).
    expectPoint(mesh->positions[12], 1, 5, 1, 1e-5f);
    freeEditMesh(mesh);
}

TEST(Subdivision, CubeGivesFortyEightTrianglesOnTwentySixVertices) {
    EditMesh* mesh = createEditCube(1.0f);
    triangulateQuads(mesh);
    subdivideTriangles(mesh);
    // Each triangle splits into four (12 × 4 = 48), and each of the 18 edges gets one shared
    // midpoint, so 8 + 18 = 26 vertices.
    ASSERT_EQ(mesh->triangleCount, 48);
    ASSERT_EQ(mesh->vertexCount, 26);
    EXPECT_EQ(mesh->positions.size(), 26u);
    EXPECT_EQ(mesh->normals.size(), 26u);
    int32_t edges = 0;
    EXPECT_TRUE(closedSurface(mesh, &edges));
    // Euler check: 26 − 72 + 48 = 2, with 48 × 3 / 2 = 72 edges.
    EXPECT_EQ(mesh->vertexCount - edges + mesh->triangleCount, 2);
    // First triangle (0, 2, 1): midpoints of 0-2, 2-1 and 1-0 in that order.
    EXPECT_EQ(mesh->triangles[0], (EditTriangle{0, 8, 10}));
    // The fourth triangle is the middle one, built from the three midpoints.
    EXPECT_EQ(mesh->triangles[3], (EditTriangle{10, 8, 9}));
    // Vertex 0 (1, 1, 1), vertex 2 (-1, 1, -1) and vertex 1 (-1, 1, 1) give midpoints (0, 1, 0),
    // (-1, 1, 0) and (0, 1, 1).
    expectPoint(mesh->positions[8], 0, 1, 0);
    expectPoint(mesh->positions[9], -1, 1, 0);
    expectPoint(mesh->positions[10], 0, 1, 1);
    freeEditMesh(mesh);
}

TEST(Subdivision, SeventhEdgeOnOneVertexIsFatal) {
    ContinuableErrors continuable;
    EditMesh* mesh = createEditCube(1.0f);
    triangulateQuads(mesh);
    // Vertex 7 becomes the larger end of seven distinct edges.
    mesh->triangles = {{7, 0, 1}, {7, 2, 3}, {7, 4, 5}, {7, 6, 0}};
    mesh->triangleCount = 4;
    // With ContinuableErrors in scope, the test expects exactly one recorded message and a
    // finished subdivision: 4 triangles become 16.
    subdivideTriangles(mesh);
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "shitfuckasshole");
    EXPECT_EQ(mesh->triangleCount, 16);
    freeEditMesh(mesh);
}

struct VertexLimitCase {
    int32_t vertexCount; // before subdividing one triangle with three new edges
    // Whether the three new midpoints still get indices that the subdivision accepts.
    bool fits;
};

TEST(Subdivision, VertexIndexNeverReachesTheTableEnd) {
    // One triangle makes three midpoints: the last may be 65534, never 65535.
    const VertexLimitCase cases[] = {{65532, true}, {65533, false}, {65535, false}, {70000, false}};
    for (const VertexLimitCase& c : cases) {
        SCOPED_TRACE(c.vertexCount);
        ContinuableErrors continuable;
        EditMesh* mesh = createEditCube(1.0f);
        triangulateQuads(mesh);
        mesh->positions.resize(c.vertexCount, {0, 0, 0});
        // resize pads with (0, 0, 0). Setting the last vertex to (2, 0, 0) makes the b-c midpoint
        // land at (1, 0, 0).
        mesh->positions[c.vertexCount - 1] = {2, 0, 0};
        mesh->vertexCount = c.vertexCount;
        int32_t last = c.vertexCount - 1;
        mesh->triangles = {{last - 2, last - 1, last}};
        mesh->triangleCount = 1;
        subdivideTriangles(mesh);
        if (c.fits) {
            EXPECT_TRUE(recordedMessages().empty());
            EXPECT_EQ(mesh->vertexCount, c.vertexCount + 3);
            EXPECT_EQ(mesh->triangleCount, 4);
            // The second midpoint, at index vertexCount + 1, belongs to edge b-c, between (0, 0,
            // 0) and (2, 0, 0).
            expectPoint(mesh->positions[c.vertexCount + 1], 1, 0, 0);
        } else {
            ASSERT_EQ(recordedMessages().size(), 1u);
            EXPECT_EQ(recordedMessages()[0].text, "too many vertices to subdivide");
            // A refused subdivision leaves both counts and the positions array unchanged.
            EXPECT_EQ(mesh->vertexCount, c.vertexCount);
            EXPECT_EQ(mesh->triangleCount, 1);
            EXPECT_EQ(int32_t(mesh->positions.size()), c.vertexCount);
        }
        freeEditMesh(mesh);
    }
}

TEST(Smoothing, FlatRegularGridKeepsInnerVerticesInPlace) {
    // A 5 x 5 grid of unit squares, every square cut along the same diagonal.
    EditMesh* mesh = createEditCube(1.0f);
    triangulateQuads(mesh);
    // With n vertices per side: 6 × 6 = 36 vertices, 25 squares and 50 triangles.
    const int32_t n = 6;
    // The cube data is replaced wholesale, so vertexCount and triangleCount are reset below to
    // match.
    mesh->positions.clear();
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i)
            mesh->positions.push_back({float(i), 0.0f, float(j)});
    mesh->triangles.clear();
    for (int32_t j = 0; j + 1 < n; ++j) {
        for (int32_t i = 0; i + 1 < n; ++i) {
            int32_t v = j * n + i;
            // Both triangles of a square contain v and v + n + 1, the shared diagonal.
            mesh->triangles.push_back({v, v + n + 1, v + 1});
            mesh->triangles.push_back({v, v + n, v + n + 1});
        }
    }
    mesh->vertexCount = n * n;
    mesh->triangleCount = int32_t(mesh->triangles.size());
    // Corner 0 lies in two equal triangles with centroids (2/3, 0, 1/3) and (1/3, 0, 2/3), so it
    // moves to their mean, (0.5, 0, 0.5).
    smoothVertices(mesh);
    for (int32_t j = 1; j + 1 < n; ++j)
        for (int32_t i = 1; i + 1 < n; ++i)
            expectPoint(mesh->positions[j * n + i], float(i), 0, float(j), 1e-5f);
    // A corner is pulled in towards its triangles.
    EXPECT_GT(mesh->positions[0][0], 0.1f);
    freeEditMesh(mesh);
}

TEST(Smoothing, LargeTrianglesCountLess) {
    EditMesh* mesh = createEditCube(1.0f);
    triangulateQuads(mesh);
    // Doubled areas 16 (weight 1/16) and 4 (weight 1/4) share vertex 0.
    mesh->positions = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {-1, 0, 0}};
    mesh->triangles = {{0, 1, 2}, {0, 2, 3}};
    mesh->vertexCount = 4;
    mesh->triangleCount = 2;
    smoothVertices(mesh);
    // For vertex 0, centroids (4/3, 4/3, 0) and (-1/3, 4/3, 0) weighted 1/16 and 1/4 give x =
    // (1/12 − 1/12) / 0.3125 = 0 and y = 4/3, which equals 1.25 / 0.9375.
    expectPoint(mesh->positions[0], 0, 1.25f / 0.9375f, 0, 1e-6f);
    // Vertices 1 and 3 each lie in one triangle and land on its centroid. Vertex 1's centroid uses
    // vertex 0's old position, so every vertex is averaged from positions taken before smoothing.
    expectPoint(mesh->positions[1], 4.0f / 3, 4.0f / 3, 0, 1e-6f);
    expectPoint(mesh->positions[3], -1.0f / 3, 4.0f / 3, 0, 1e-6f);
    freeEditMesh(mesh);
}

TEST(OpeningObject, FullyGrownObjectStaysClosedThroughTheWholePipeline) {
    EditMesh* mesh = fullyGrownObject();
    EXPECT_EQ(mesh->quadCount, 82);
    EXPECT_EQ(mesh->vertexCount, 84);
    triangulateQuads(mesh);
    subdivideTriangles(mesh);
    subdivideTriangles(mesh);
    smoothVertices(mesh);
    computeEditNormals(mesh);
    // 82 quads give 164 triangles, and each subdivision multiplies the count by four: 656, then
    // 2624.
    EXPECT_EQ(mesh->triangleCount, 2624);
    // Each subdivision adds one vertex per edge, with edges = triangles × 3 / 2: 84 + 246 = 330,
    // then 330 + 984 = 1314.
    EXPECT_EQ(mesh->vertexCount, 1314);
    int32_t edges = 0;
    EXPECT_TRUE(closedSurface(mesh, &edges));
    EXPECT_EQ(mesh->vertexCount - edges + mesh->triangleCount, 2);
    for (const EditPoint& n : mesh->normals)
        ASSERT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f);
    // The long -z arm reaches well beyond the cube.
    float lowestZ = 0;
    for (const EditPoint& p : mesh->positions)
        lowestZ = std::fmin(lowestZ, p[2]);
    // lowestZ starts at 0, so only points below the z = 0 plane can lower it.
    EXPECT_LT(lowestZ, -4.0f);
    freeEditMesh(mesh);
}

TEST(OpeningObject, RebuildingEveryFrameGivesTheSameObject) {
    EditMesh* first = fullyGrownObject();
    triangulateQuads(first);
    subdivideTriangles(first);
    // The positions are copied out before the mesh is freed.
    std::vector<EditPoint> positions = first->positions;
    freeEditMesh(first);
    // The freed record comes back as a plain cube in quad state.
    EditMesh* cube = createEditCube(1.0f);
    EXPECT_EQ(cube->triangulated, 0);
    EXPECT_EQ(cube->quadCount, 6);
    EXPECT_TRUE(cube->normals.empty());
    EXPECT_TRUE(cube->triangles.empty());
    freeEditMesh(cube);
    EditMesh* second = fullyGrownObject();
    triangulateQuads(second);
    subdivideTriangles(second);
    // Exact equality: two builds from the same calls, with a cube created and freed in between,
    // must give bit-identical positions.
    EXPECT_EQ(second->positions, positions);
    freeEditMesh(second);
    // Freeing a null pointer is part of the test and must return quietly.
    freeEditMesh(nullptr);
}
