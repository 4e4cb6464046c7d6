// The bevelled cube: its tables, generated once from the lattice rule, and its mesh.
#include "geometry/shapes.h"

#include <cstdlib>

namespace {

// Lattice points per face edge: 8 squares of 0.25 across the cube's side of 2.
constexpr int kSquares = 8;
constexpr int kHalf = kSquares / 2;
// Edge vertices pull both their edge coordinates in to this; corners pull all three in further.
constexpr float kEdgeCoordinate = 0.9375f;
constexpr float kCornerPositive = 0.888859f;
constexpr float kCornerNegative = -0.888863f;
// The corner texture coordinates the tables have always carried (the projection of the corner
// positions, to within 0.00002).
constexpr float kCornerTexLow = 0.055557f;
constexpr float kCornerTexHigh = 0.944427f;

struct BevelledCubeTables {
    float positions[3 * kBevelledCubeVertexCount];
    float texCoords[3 * kBevelledCubeVertexCount];
    int32_t indices[3 * kBevelledCubeFaceCount];
};

// One face: outward axis and the two in-face axes u, v with u x v pointing outwards, so that
// squares walked (0,0), (1,0), (1,1), (0,1) in (u, v) run counter-clockwise seen from outside.
struct CubeFace {
    int normal[3];
    int u[3];
    int v[3];
};
constexpr CubeFace kFaces[6] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

// Lattice coordinates run -kHalf..kHalf on each axis; a point on the surface has at least one
// coordinate at +-kHalf, and how many decides whether it is inside a face, on an edge or a corner.
void placeVertex(const int lattice[3], float* position, float* texCoord) {
    int onBorder = 0;
    for (int axis = 0; axis < 3; ++axis)
        onBorder += std::abs(lattice[axis]) == kHalf;
    for (int axis = 0; axis < 3; ++axis) {
        const int l = lattice[axis];
        float coordinate = float(l) / float(kHalf);
        if (std::abs(l) == kHalf && onBorder == 2) coordinate = l > 0 ? kEdgeCoordinate : -kEdgeCoordinate;
        if (onBorder == 3) coordinate = l > 0 ? kCornerPositive : kCornerNegative;
        position[axis] = coordinate;
    }
    texCoord[0] = (position[0] + 1.0f) / 2.0f;
    texCoord[1] = (position[1] + 1.0f) / 2.0f;
    texCoord[2] = 0.0f;
    if (onBorder == 3) {
        texCoord[0] = lattice[0] > 0 ? kCornerTexHigh : kCornerTexLow;
        texCoord[1] = lattice[1] > 0 ? kCornerTexHigh : kCornerTexLow;
    }
}

const BevelledCubeTables& bevelledCubeTables() {
    static BevelledCubeTables tables;
    static bool built = false;
    if (built) return tables;
    built = true;

    // Welds the faces: each lattice point gets one vertex however many faces meet at it.
    constexpr int kSide = kSquares + 1;
    int vertexOf[kSide][kSide][kSide];
    for (auto& plane : vertexOf)
        for (auto& row : plane)
            for (int& v : row)
                v = -1;

    int32_t vertexCount = 0;
    int32_t indexCount = 0;
    for (const CubeFace& face : kFaces) {
        int grid[kSide][kSide];
        for (int a = 0; a < kSide; ++a) {
            for (int b = 0; b < kSide; ++b) {
                int lattice[3];
                for (int axis = 0; axis < 3; ++axis)
                    lattice[axis] =
                        face.normal[axis] * kHalf + face.u[axis] * (a - kHalf) + face.v[axis] * (b - kHalf);
                int& v = vertexOf[lattice[0] + kHalf][lattice[1] + kHalf][lattice[2] + kHalf];
                if (v < 0) {
                    v = vertexCount++;
                    placeVertex(lattice, tables.positions + 3 * v, tables.texCoords + 3 * v);
                }
                grid[a][b] = v;
            }
        }
        for (int a = 0; a < kSquares; ++a) {
            for (int b = 0; b < kSquares; ++b) {
                const int32_t square[4] = {grid[a][b], grid[a + 1][b], grid[a + 1][b + 1], grid[a][b + 1]};
                const int32_t triangles[6] = {square[0], square[1], square[2],
                                              square[0], square[2], square[3]};
                for (int32_t index : triangles)
                    tables.indices[indexCount++] = index;
            }
        }
    }
    return tables;
}

} // namespace

const float* const bevelledCubePositions = bevelledCubeTables().positions;
const float* const bevelledCubeTexCoords = bevelledCubeTables().texCoords;
const int32_t* const bevelledCubeIndices = bevelledCubeTables().indices;

Mesh* makeBevelledCube(RenderFlags options) {
    return buildMesh(bevelledCubeIndices, bevelledCubePositions, bevelledCubeTexCoords, nullptr, nullptr,
                     nullptr, kBevelledCubeVertexCount, kBevelledCubeFaceCount, 0, options);
}
