// Geometry drawn many times over: the welded geodesic sphere, its instances, the sphere chains
// and batches of oriented boxes.
// Defined in geo_sphere.cpp, sphere_instances.cpp and oriented_boxes.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "render/draw_calls.h"
#include "render/render_flags.h"

// The geodesic unit sphere; built at start-up, its shade rewritten for every copy drawn.
struct GeoSphere {
    std::vector<float> positions;   // vertexCount x unit (x, y, z), also the normals
    std::vector<int32_t> triangles; // faceCount x (a, b, c), counter-clockwise from outside
    int32_t vertexCount;
    int32_t faceCount;
    std::vector<float> texCoords; // vertexCount x (0.5, clamp((x + y + 2) / 4, 0, 1), 0)
    std::vector<float> shade;     // vertexCount x RGBA contact darkening of the copy being drawn
};
extern GeoSphere geoSphere;

// Starts from the octahedron and subdivides `passes` times, scaling to unit length after each
// pass; 4 passes give 1026 vertices and 2048 triangles.
void buildGeoSphere(int32_t passes);
// One 1-to-4 pass on geoSphere with shared edge midpoints. A vertex with more edges than its
// row of the welding table holds reports "out of hash" ("tunari" when the row is full); its
// midpoint is then made without welding.
void subdivideWelded();

// Draws count copies of geoSphere, copy i at positions[i] scaled by radii[i], each darkened
// where it meets or nears another copy. The caller sets state and binds the ramp texture.
void drawSphereInstances(const float* positions, const float* radii, int32_t count);

// The tendril bundle: sixteen chains of 4 to 9 spheres from a fixed seed, uploaded as one mesh by
// the first call (which draws nothing) and drawn by later calls. Leaves randomState advanced from
// that seed.
void drawSphereChains();
extern GpuMesh sphereChainsMesh; // empty (no vertex array) until built

// Draws count boxes standing on positions[j], their long axis along directions[j] (made unit in
// place when normalizeDirections), half widths sizes[j].x and .z across, length 2 sizes[j].y;
// tips glow orange with length. Arrays live on scratch.
void drawOrientedBoxes(const float* positions, float* directions, int32_t count, const float* sizes,
                       int32_t normalizeDirections, RenderFlags renderFlags);
