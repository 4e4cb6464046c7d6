// Static triangle meshes: the record and the builder that compiles one into a display list.
#pragma once

#include <cstdint>

// One triangle of a built mesh, in the order of the caller's index list.
struct MeshFace {
  int32_t a, b, c;     // vertex indices
  float normal[3];     // unit normal of (a, b, c); (0, 0, 0) for a zero-area triangle
  float centroid[3];   // mean of the three corners
};

// A mesh built once at start-up and kept for the whole run. The builder keeps the caller's
// positions, index lists, texture coordinates and colours by reference; the display list holds
// its own copy of what was drawn.
struct Mesh {
  uint32_t list;                 // display list with all triangles
  int32_t vertexCount;
  int32_t faceCount;
  MeshFace* faces;               // faceCount records, owned
  const float* positions;        // vertexCount x (x, y, z), the caller's
  float* normals;                // vertexCount x unit normal, owned
  const float* texCoords;        // vertexCount x (s, t, r), the caller's or sphere-mapped; or null
  const float* colours;          // vertexCount x (r, g, b), the caller's or from normals; or null
  const int32_t* indices;        // faceCount x (a, b, c), the caller's
  float centre[3];               // mean of all positions
  float radius;                  // largest distance of a position from the origin
  const int32_t* smoothIndices;  // faceCount x (a, b, c) used only to sum normals; or null
  const int32_t* normalCopies;   // normalCopyCount x (target, source); or null
  int32_t normalCopyCount;
};

// The bits of an options word the builder reads: RF_FLAT, MESH_SEAM_FIX, MESH_NORMAL_COLOURS,
// MESH_SPHERE_MAP of the render-flags word.
inline constexpr uint32_t kMeshOptionMask = 0x03808000u;

// Builds and compiles a mesh; advances the loading bar once. indices, positions, vertexCount
// and faceCount are required, the other arrays may be null. GL context current, start-up only.
Mesh* buildMesh(const int32_t* indices, const float* positions, const float* texCoords,
                const float* colours, const int32_t* smoothIndices, const int32_t* normalCopies,
                int32_t vertexCount, int32_t faceCount, int32_t normalCopyCount, uint32_t options);

// Fills mesh->normals and the normal of every face from mesh->positions. A zero-area triangle
// adds nothing and keeps a (0, 0, 0) face normal; a vertex whose sum is zero gets (0, 0, 0).
void computeMeshNormals(Mesh* mesh);

// Compiles `list` as one glDrawElements call over client arrays; texCoords and colours may be null.
void compileMeshArrays(uint32_t list, const float* positions, const float* normals,
                       const float* texCoords, const float* colours, const int32_t* indices,
                       int32_t faceCount);
