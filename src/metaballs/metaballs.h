// Metaball surfaces: blobs, the field they make and the triangle surface rebuilt from it.
// Defined in blob_field.cpp and polygonize.cpp.
#pragma once

#include <cstdint>

// One source of the field. Coordinates are lattice units around the lattice centre (-16 .. +15).
struct Blob {
    float x, y, z;
    float radius;      // reach of the influence; the surface of a lone sphere lies at about 0.39 radius
    uint32_t negative; // nonzero: subtracts from the field
    uint32_t shape;    // 0 sphere, 1 cube-like (fourth-power distance), other values contribute nothing
};

// A point is inside the surface where the field is at least this.
inline constexpr float kIsoLevel = 0.12f;

// Sized for the worst a 32^3 lattice can produce (vertices) and far above what any blob set of
// the show makes (triangles).
inline constexpr int32_t kMaxSurfaceVertices = 491520;
inline constexpr int32_t kMaxSurfaceTriangles = 163840;

struct MetaballSurface {
    float vertices[kMaxSurfaceVertices][3];       // lattice units, -16 .. +15
    float normals[kMaxSurfaceVertices][3];        // towards falling field, about 0.01 x gradient, not unit
    uint32_t triangles[kMaxSurfaceTriangles * 3]; // counter-clockwise seen from outside
    int32_t vertexCount;
    int32_t triangleCount;
    int32_t rebuildCount; // completed rebuilds; stamps the edge cache
};

// The one surface; valid up to its counts until the next rebuild.
extern MetaballSurface metaballSurface;

// Samples the field of `count` blobs on the lattice and rebuilds `metaballSurface` from it.
void buildMetaballs(const Blob* blobs, int32_t count);
// The lattice's coordinates and the cleared surface and edge cache that the first rebuild would
// otherwise set up: called while the show loads, so that the first frame with metaballs keeps to
// the budget of the others.
void prepareMetaballs();

// The field at `pointCount` points given in grid coordinates (lattice position + 16).
void fieldValue(const Blob* blobs, int32_t count, const float* xs, const float* ys, const float* zs,
                float* values, int32_t pointCount);
