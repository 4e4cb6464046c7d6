// The opening's editable object: a cube whose quads are extruded, then triangulated, subdivided and smoothed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render/render_flags.h"

using EditPoint = std::array<float, 3>;
using EditTriangle = std::array<int32_t, 3>; // counter-clockwise seen from outside

struct EditQuad {
    int32_t a, b, c, d; // corners, clockwise seen from outside
    EditPoint normal;   // unit outward normal: normalize((c - a) x (b - a))
    int32_t side;       // start cube: one bit per face; extruded: 1 cap, 2/4/8/16 walls on a-b, b-c, c-d, d-a
    int32_t generation; // 1 for the start cube, doubled by each extrusion
    int32_t tag;        // 1 for the start cube, the extrusion's new tag after it
};

// Quad state (after createEditCube) until triangulateQuads, triangle state after. The arrays hold
// exactly their counts' worth of entries; an absent array is empty.
struct EditMesh {
    std::vector<EditQuad> quads; // quad state only
    std::vector<EditPoint> positions;
    std::vector<EditPoint> normals;      // unit vertex normals from computeEditNormals, or empty
    std::vector<EditTriangle> triangles; // triangle state only
    int32_t quadCount;
    int32_t vertexCount;
    int32_t triangleCount;
    int32_t triangulated; // 0 quad state, 1 triangle state
    // What the operations build into before swapping it in: with the recycled records this keeps
    // the per-frame rebuild of the opening off the heap once the buffers have grown.
    std::vector<EditQuad> spareQuads;
    std::vector<EditPoint> sparePositions;
    std::vector<EditTriangle> spareTriangles;
};

// A cube of half size halfSize in quad state: 8 vertices, 6 quads with normals.
EditMesh* createEditCube(float halfSize);
// Replaces every quad whose generation, side and tag meet the three masks by a cap and four walls
// (quad state). amount 0 leaves the cap in the face at half size; 1 raises it height times the
// face's mean edge length and scales it by taper.
void extrudeQuads(EditMesh* mesh, float amount, float height, float taper, int32_t generationMask,
                  int32_t sideMask, int32_t tagMask, int32_t newTag);
// Two triangles per quad; moves the mesh to triangle state and computes normals.
void triangulateQuads(EditMesh* mesh);
// Unit vertex normals: (0, 1, 0) plus the unit normals of the vertex's triangles, normalised.
void computeEditNormals(EditMesh* mesh);
// Four triangles for each one through shared edge midpoints; recomputes normals.
void subdivideTriangles(EditMesh* mesh);
// Moves every vertex to the area-damped mean of its triangles' corners; normals are left as they are.
void smoothVertices(EditMesh* mesh);
// Draws the triangles with vertex and normal arrays under flags (triangle state).
void drawEditMesh(const EditMesh* mesh, RenderFlags flags);
// Releases the mesh; null is ignored.
void freeEditMesh(EditMesh* mesh);
