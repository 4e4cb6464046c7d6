// The six parametric shape generators.
#include "geometry/shapes.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "platform/errors.h"

namespace {

// The three arrays a generator fills; they belong to the mesh once built.
struct ShapeArrays {
    float* positions;
    float* texCoords;
    int32_t* indices;
    int32_t vertexCount;
    int32_t faceCount;
};

ShapeArrays allocateShape(int32_t vertexCount, int32_t faceCount) {
    ShapeArrays shape{new (std::nothrow) float[3 * vertexCount](),
                      new (std::nothrow) float[3 * vertexCount](),
                      new (std::nothrow) int32_t[3 * faceCount](), vertexCount, faceCount};
    if (shape.positions == nullptr || shape.texCoords == nullptr || shape.indices == nullptr)
        fatalError("out of memory building a shape");
    return shape;
}

Mesh* buildShape(const ShapeArrays& shape, RenderFlags options) {
    return buildMesh(shape.indices, shape.positions, shape.texCoords, nullptr, nullptr, nullptr,
                     shape.vertexCount, shape.faceCount, 0, options);
}

void setVertex(ShapeArrays& shape, int32_t v, float x, float y, float z, float s, float t) {
    shape.positions[3 * v] = x;
    shape.positions[3 * v + 1] = y;
    shape.positions[3 * v + 2] = z;
    shape.texCoords[3 * v] = s;
    shape.texCoords[3 * v + 1] = t;
    shape.texCoords[3 * v + 2] = 0.0f;
}

void setTriangle(ShapeArrays& shape, int32_t f, int32_t a, int32_t b, int32_t c) {
    shape.indices[3 * f] = a;
    shape.indices[3 * f + 1] = b;
    shape.indices[3 * f + 2] = c;
}

// Angles go through single precision before their sine is taken.
float sinOf(double angle) {
    return std::sin(float(angle));
}
float cosOf(double angle) {
    return std::cos(float(angle));
}

// The ring radius at polar angle theta. Single-precision pi lies just past pi, where the sine is
// about -9e-8: that ring would be mirrored through the axis, turning the triangles around the
// lower pole inside out and its normals inward. It is made a point instead, like the upper pole.
float ringRadius(double theta) {
    return std::max(sinOf(theta), 0.0f);
}

// Squares of a (rows + 1) x width grid of vertices split along the p -> p + width + 1 diagonal.
void fillGridTriangles(ShapeArrays& shape, int32_t columns, int32_t rows, int32_t width) {
    int32_t f = 0;
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t k = 0; k < columns; ++k) {
            const int32_t p = i * width + k;
            setTriangle(shape, f++, p, p + width, p + width + 1);
            setTriangle(shape, f++, p, p + width + 1, p + 1);
        }
    }
}

// Rings of `slices` vertices at the given polar angles; the last column joins column 0.
Mesh* makeRingSphere(int32_t slices, int32_t stacks, RenderFlags options,
                     double (*polarAngle)(int32_t, int32_t)) {
    ShapeArrays shape = allocateShape(slices * (stacks + 1), 2 * slices * stacks);
    for (int32_t i = 0; i <= stacks; ++i) {
        const double theta = polarAngle(i, stacks);
        for (int32_t k = 0; k < slices; ++k) {
            const double phi = 2.0 * k * std::numbers::pi / slices;
            setVertex(shape, i * slices + k, ringRadius(theta) * sinOf(phi), cosOf(theta),
                      ringRadius(theta) * cosOf(phi), float(k) / float(slices), float(i) / float(stacks));
        }
    }
    int32_t f = 0;
    for (int32_t i = 0; i < stacks; ++i) {
        for (int32_t k = 0; k < slices; ++k) {
            const int32_t next = (k + 1) % slices;
            const int32_t here = i * slices, below = (i + 1) * slices;
            setTriangle(shape, f++, here + k, below + k, below + next);
            setTriangle(shape, f++, here + k, below + next, here + next);
        }
    }
    return buildShape(shape, options);
}

// A hair past the pole, so that ring 0 is a tiny circle and no triangle collapses.
double wrappedPolarAngle(int32_t ring, int32_t stacks) {
    return (ring + 0.0000001) * std::numbers::pi / stacks;
}
// Stops at 0.95 of the way down, leaving the lower pole open.
double openPolarAngle(int32_t ring, int32_t stacks) {
    return (0.95 * ring * std::numbers::pi + 0.05) / stacks;
}

} // namespace

Mesh* makeBox(float halfSize, RenderFlags options) {
    const float h = halfSize;
    // Four corners per face (top, bottom, back, front, right, left), texture corners in the
    // order (0, 0), (1, 0), (1, 1), (0, 1).
    const float corners[24][3] = {
        {-h, h, -h},  {h, h, -h},  {h, h, h},  {-h, h, h},  // top
        {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, // bottom
        {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, // back
        {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h},  // front
        {h, -h, -h},  {h, -h, h},  {h, h, h},  {h, h, -h},  // right
        {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, // left
    };
    const int32_t triangles[12][3] = {
        {0, 2, 1},    {0, 3, 2},    {4, 5, 6},    {4, 6, 7},    {8, 10, 9},   {8, 11, 10},
        {12, 13, 14}, {12, 14, 15}, {16, 18, 17}, {16, 19, 18}, {20, 21, 22}, {20, 22, 23},
    };
    const float cornerS[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    const float cornerT[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    ShapeArrays shape = allocateShape(24, 12);
    for (int32_t v = 0; v < 24; ++v) {
        setVertex(shape, v, corners[v][0], corners[v][1], corners[v][2], cornerS[v % 4], cornerT[v % 4]);
    }
    for (int32_t f = 0; f < 12; ++f)
        setTriangle(shape, f, triangles[f][0], triangles[f][1], triangles[f][2]);
    return buildShape(shape, options);
}

Mesh* makeSphere(int32_t slices, int32_t stacks, RenderFlags options) {
    const int32_t width = slices + 1;
    ShapeArrays shape = allocateShape(width * (stacks + 1), 2 * slices * stacks);
    for (int32_t i = 0; i <= stacks; ++i) {
        const double theta = i * std::numbers::pi / stacks;
        for (int32_t k = 0; k <= slices; ++k) {
            const double phi = 2.0 * k * std::numbers::pi / slices;
            setVertex(shape, i * width + k, ringRadius(theta) * sinOf(phi), cosOf(theta),
                      ringRadius(theta) * cosOf(phi), float(k) / float(slices), float(i) / float(stacks));
        }
    }
    fillGridTriangles(shape, slices, stacks, width);
    return buildShape(shape, options);
}

Mesh* makeWrappedSphere(int32_t slices, int32_t stacks, RenderFlags options) {
    return makeRingSphere(slices, stacks, options, wrappedPolarAngle);
}

Mesh* makeOpenSphere(int32_t slices, int32_t stacks, RenderFlags options) {
    return makeRingSphere(slices, stacks, options, openPolarAngle);
}

Mesh* makeGrid(int32_t columns, int32_t rows, float cellX, float cellZ, RenderFlags options) {
    const int32_t width = columns + 1;
    ShapeArrays shape = allocateShape(width * (rows + 1), 2 * columns * rows);
    const float offsetX = float(columns / 2) + 0.5f;
    const float offsetZ = float(rows / 2) + 0.5f;
    for (int32_t i = 0; i <= rows; ++i) {
        for (int32_t k = 0; k <= columns; ++k) {
            setVertex(shape, i * width + k, cellX * (float(k) - offsetX), 0.0f, cellZ * (float(i) - offsetZ),
                      float(k), float(i));
        }
    }
    fillGridTriangles(shape, columns, rows, width);
    return buildShape(shape, options);
}

Mesh* makeTube(int32_t slices, int32_t rows, RenderFlags options) {
    const int32_t width = slices + 1;
    ShapeArrays shape = allocateShape(width * (rows + 1), 2 * slices * rows);
    for (int32_t i = 0; i <= rows; ++i) {
        for (int32_t k = 0; k <= slices; ++k) {
            const double phi = 2.0 * k * std::numbers::pi / slices;
            setVertex(shape, i * width + k, sinOf(phi), float(rows) / 2.0f - float(i), cosOf(phi),
                      float(k) / float(slices), float(i) / float(rows));
        }
    }
    int32_t f = 0;
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t k = 0; k < slices; ++k) {
            const int32_t p = i * width + k;
            setTriangle(shape, f++, p, p + width, p + width + 1);
            setTriangle(shape, f++, p + 1, p, p + width + 1);
        }
    }
    return buildShape(shape, options);
}
