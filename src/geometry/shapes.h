// The start-up shapes: six parametric generators and the bevelled cube, each built into a Mesh.
// Defined in shapes.cpp and bevelled_cube.cpp.
#pragma once

#include <cstdint>

#include "geometry/mesh.h"

// Each generator allocates its positions, texture coordinates (r = 0) and triangles for good and
// hands them to buildMesh with the options unchanged; triangles face outwards (the grid: +y).

// Axis-aligned cube of half size h, four vertices per face: 24 vertices, 12 triangles.
Mesh* makeBox(float halfSize, RenderFlags options);
// Unit sphere, upper pole first, seam column duplicated: (slices + 1) x (stacks + 1) vertices.
Mesh* makeSphere(int32_t slices, int32_t stacks, RenderFlags options);
// Unit sphere without duplicated seam; ring 0 is a tiny circle: slices x (stacks + 1) vertices.
Mesh* makeWrappedSphere(int32_t slices, int32_t stacks, RenderFlags options);
// As makeWrappedSphere but stopping short of the lower pole, leaving a round opening.
Mesh* makeOpenSphere(int32_t slices, int32_t stacks, RenderFlags options);
// Flat grid in the plane y = 0 of columns x rows cells, one texture repeat per cell.
Mesh* makeGrid(int32_t columns, int32_t rows, float cellX, float cellZ, RenderFlags options);
// Open unit-radius cylinder around y from y = rows / 2 down to -rows / 2, seam duplicated.
Mesh* makeTube(int32_t slices, int32_t rows, RenderFlags options);

// The bevelled cube's tables: the cube [-1, 1]^3 with 8 x 8 squares per face, edges and corners
// pulled in; texture coordinates projected along z.
inline constexpr int32_t kBevelledCubeVertexCount = 386;
inline constexpr int32_t kBevelledCubeFaceCount = 768;
extern const float* const bevelledCubePositions; // 386 x (x, y, z)
extern const float* const bevelledCubeTexCoords; // 386 x (s, t, 0)
extern const int32_t* const bevelledCubeIndices; // 768 x (a, b, c)
// Builds the bevelled cube mesh from the tables with the given options (start-up: 0).
Mesh* makeBevelledCube(RenderFlags options);
