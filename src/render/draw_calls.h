// Drawing vertices: arrays of the caller streamed to GL for one draw, and meshes uploaded once into
// vertex and index buffers. Every draw runs the program variant of the current state with the
// current matrices. Defined in draw_calls.cpp.
#pragma once

#include <cstdint>

enum class Primitive : uint8_t {
    Triangles,
    TriangleStrip,
    TriangleFan, // also what a convex polygon is drawn as
    Quads,       // each four vertices split into (0, 1, 3) and (1, 2, 3)
};

// The caller's arrays for one draw. A missing array leaves its attribute at the current value:
// the current colour and normal of the state, texture coordinates (0, 0).
struct VertexInput {
    const float* positions;
    int32_t positionSize; // 2 or 3 floats a vertex
    const float* normals; // 3 floats a vertex
    const float* colours;
    int32_t colourSize; // 3 or 4
    const float* texCoords;
    int32_t texCoordSize;    // 2 or 3; every unit reads these ...
    const float* texCoords1; // ... unless unit 1 has its own
    int32_t vertexCount;
};

// vertexCount vertices in order.
void drawVertices(Primitive primitive, const VertexInput& input);
// indexCount indices into the input's vertices.
void drawIndexed(Primitive primitive, const VertexInput& input, const int32_t* indices, int32_t indexCount);

// A mesh in buffers of its own, made once and drawn many times.
struct GpuMesh {
    uint32_t vertexArray;
    uint32_t vertexBuffer;
    uint32_t indexBuffer;
    int32_t indexCount; // triangles x 3
    bool hasNormals, hasColours, hasTexCoords;
};
// Uploads the input's arrays and the triangle list (Quads are split as drawIndexed splits them).
GpuMesh uploadMesh(Primitive primitive, const VertexInput& input, const int32_t* indices, int32_t indexCount);
// Draws the mesh with the current state and matrices.
void drawGpuMesh(const GpuMesh& mesh);

// What one draw hands to GL, for tests that check what was drawn: the caller's arrays (with the
// indices, when indexed) or the uploaded mesh. The state and matrices in force are the current ones.
struct DrawnBatch {
    Primitive primitive;
    const VertexInput* input; // null for a mesh
    const int32_t* indices;   // null when not indexed
    int32_t indexCount;
    const GpuMesh* mesh; // null for arrays
};
// When set, called before every draw of the fixed-pipeline variants and of the passes; the draw
// happens when it returns true (a test can leave something out of a frame).
extern bool (*drawObserver)(const DrawnBatch& batch);

// A screen pass's own program, with its uniforms set by the pass: while it is not 0, draws run it
// in place of the state's variant.
extern uint32_t passProgram;

// Waits up to timeoutNs for the draws GL queued before fence (a GLsync); past that, or when the
// wait fails, finishes every queued draw instead. True when the fence told of the draws' end. The
// streaming ring waits so before it writes a buffer again.
struct __GLsync;
bool waitForDraws(__GLsync* fence, uint64_t timeoutNs);
