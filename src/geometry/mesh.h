// Static triangle meshes: the record and the builder that uploads one into vertex and index buffers.
#pragma once

#include <cstdint>

#include "render/draw_calls.h"
#include "render/render_flags.h"

// One triangle of a built mesh, in the order of the caller's index list.
struct MeshFace {
    int32_t a, b, c;   // vertex indices
    float normal[3];   // unit normal of (a, b, c); (0, 0, 0) for a triangle without area
    float centroid[3]; // mean of the three corners
};

// A mesh built once at start-up and kept for the whole run. The builder keeps the caller's
// positions, index lists, texture coordinates and colours by reference; the buffers hold their
// own copy of what is drawn.
struct Mesh {
    GpuMesh gpu; // all triangles
    int32_t vertexCount;
    int32_t faceCount;
    MeshFace* faces;              // faceCount records, owned
    const float* positions;       // vertexCount x (x, y, z), the caller's
    float* normals;               // vertexCount x unit normal, owned
    const float* texCoords;       // vertexCount x (s, t, r), the caller's or sphere-mapped; or null
    const float* colours;         // vertexCount x (r, g, b), the caller's or from normals; or null
    const int32_t* indices;       // faceCount x (a, b, c), the caller's
    float centre[3];              // mean of all positions
    float radius;                 // largest distance of a position from the origin
    const int32_t* smoothIndices; // faceCount x (a, b, c) used only to sum normals; or null
    const int32_t* normalCopies;  // normalCopyCount x (target, source); or null
    int32_t normalCopyCount;
};

// Draws the mesh's buffers with flags, the state saved around it; the caller sets the transform
// and textures.
void drawMesh(const Mesh* mesh, RenderFlags flags);

// Builds and uploads a mesh; of the options only RF_FLAT, MESH_SEAM_FIX, MESH_NORMAL_COLOURS
// and MESH_SPHERE_MAP count. indices, positions, vertexCount and faceCount are required, the
// other arrays may be null. Advances the loading bar once. GL context current, start-up only.
Mesh* buildMesh(const int32_t* indices, const float* positions, const float* texCoords, const float* colours,
                const int32_t* smoothIndices, const int32_t* normalCopies, int32_t vertexCount,
                int32_t faceCount, int32_t normalCopyCount, RenderFlags options);

// Fills mesh->normals and the normal of every face from mesh->positions: each vertex gets the
// normalised sum of the unit normals of its triangles. A triangle without area adds nothing and
// keeps a (0, 0, 0) face normal; a vertex whose sum is zero (no triangle with area uses it, or
// its normals cancel) points away from mesh->centre, or along +y when it lies on the centre.
void computeMeshNormals(Mesh* mesh);
