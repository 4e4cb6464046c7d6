// Vertex streaming, uploaded meshes, and the uniforms every fixed-pipeline variant reads.
#include "render/draw_calls.h"

#include <algorithm>
#include <cstring>

#include "platform/gl.h"
#include "render/matrix_stack.h"
#include "render/program_variants.h"
#include "render/render_state.h"

bool (*drawObserver)(const DrawnBatch& batch) = nullptr;

bool waitForDraws(GLsync fence, uint64_t timeoutNs) {
    const GLenum result = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, timeoutNs);
    if (result == GL_ALREADY_SIGNALED || result == GL_CONDITION_SATISFIED) return true;
    // Timed out, or the wait failed: nothing tells when the draws end, so finish them all.
    glFinish();
    return false;
}
uint32_t passProgram = 0;

namespace {
// Attribute slots, as the programs declare them.
constexpr GLuint kPosition = 0;
constexpr GLuint kNormal = 1;
constexpr GLuint kColour = 2;
constexpr GLuint kTexCoord0 = 3;
constexpr GLuint kTexCoord1 = 4;

// The streaming buffers: a ring of a few buffers per kind, each holding a few frames of the
// largest draws (the tunnel's cells, the opening object). A buffer is written again only once the
// draws that read it are done, which a fence tells. Buffers are reallocated only for a draw larger
// than one of them, which the show never makes: a fresh allocation of this size costs the
// software rasteriser a whole frame's time.
constexpr int32_t kStreamBuffers = 3;
constexpr GLsizeiptr kStreamVertexBytes = 4 << 20;
constexpr GLsizeiptr kStreamIndexBytes = 2 << 20;
constexpr GLsizeiptr kStreamAlignment = 16;
// How long a wait for a fence may take before the whole queue is finished instead: a lost context
// or a driver that never signals cannot hang the show.
constexpr GLuint64 kFenceWaitNs = 1000000000;
// WebGL has no mapped buffers and cannot wait on a fence: a write there is a copy the browser
// orders after the draws queued before it, so the ring needs neither.
#ifdef __EMSCRIPTEN__
constexpr bool kWritesAreCopied = true;
#else
constexpr bool kWritesAreCopied = false;
#endif

struct StreamRing {
    GLenum target;
    GLuint buffers[kStreamBuffers];
    GLsizeiptr sizes[kStreamBuffers];
    GLsync fences[kStreamBuffers]; // set when the ring moved on from the buffer
    int32_t current;
    GLsizeiptr offset; // where the next bytes go in the current buffer
};

struct Stream {
    GLuint vertexArray;
    StreamRing vertices, indices;
};
Stream stream;

void makeRing(StreamRing& ring, GLenum target, GLsizeiptr size) {
    ring.target = target;
    glGenBuffers(kStreamBuffers, ring.buffers);
    for (int32_t i = 0; i < kStreamBuffers; ++i) {
        glBindBuffer(target, ring.buffers[i]);
        glBufferData(target, size, nullptr, GL_STREAM_DRAW);
        ring.sizes[i] = size;
    }
    glBindBuffer(target, ring.buffers[ring.current]);
}

void ensureStream() {
    if (stream.vertexArray) return;
    glGenVertexArrays(1, &stream.vertexArray);
    glBindVertexArray(stream.vertexArray);
    makeRing(stream.vertices, GL_ARRAY_BUFFER, kStreamVertexBytes);
    makeRing(stream.indices, GL_ELEMENT_ARRAY_BUFFER, kStreamIndexBytes);
}

GLsizeiptr alignedSize(GLsizeiptr bytes) {
    return (bytes + kStreamAlignment - 1) / kStreamAlignment * kStreamAlignment;
}

// A range of the bound buffer to write without waiting for the draws that read elsewhere in it;
// null where the GL has no mapping, and the caller copies with glBufferSubData.
void* mapUnsynchronized(GLenum target, GLsizeiptr offset, GLsizeiptr bytes) {
#ifdef __EMSCRIPTEN__
    (void)target, (void)offset, (void)bytes;
    return nullptr;
#else
    return glMapBufferRange(target, offset, bytes,
                            GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
#endif
}

// Makes room for bytes at the ring's offset, moving on to the next buffer (once the draws that
// read it are done) when the current one is full, and binds the buffer. Everything one draw
// streams must be asked for at once, before any of it is written.
void reserveStream(StreamRing& ring, GLsizeiptr bytes) {
    if (ring.offset + bytes > ring.sizes[ring.current]) {
        ring.fences[ring.current] =
            kWritesAreCopied ? nullptr : glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        ring.current = (ring.current + 1) % kStreamBuffers;
        ring.offset = 0;
        if (GLsync fence = ring.fences[ring.current]) {
            waitForDraws(fence, kFenceWaitNs);
            glDeleteSync(fence);
            ring.fences[ring.current] = nullptr;
        }
        glBindBuffer(ring.target, ring.buffers[ring.current]);
        // A draw larger than a buffer has the buffer grown to hold it.
        if (bytes > ring.sizes[ring.current]) {
            glBufferData(ring.target, bytes, nullptr, GL_STREAM_DRAW);
            ring.sizes[ring.current] = bytes;
        }
        return;
    }
    glBindBuffer(ring.target, ring.buffers[ring.current]);
}

// Copies bytes into the ring's current buffer at its offset and returns where they went. Writes
// into space no queued draw reads, so the driver need not wait.
GLsizeiptr streamBytes(StreamRing& ring, const void* data, GLsizeiptr bytes) {
    void* mapped = mapUnsynchronized(ring.target, ring.offset, bytes);
    if (mapped) {
        std::memcpy(mapped, data, static_cast<size_t>(bytes));
        // A mapping the driver lost (its memory taken back in a mode switch) is copied again.
        if (glUnmapBuffer(ring.target) == GL_FALSE) glBufferSubData(ring.target, ring.offset, bytes, data);
    } else {
        glBufferSubData(ring.target, ring.offset, bytes, data);
    }
    const GLsizeiptr at = ring.offset;
    ring.offset += alignedSize(bytes);
    return at;
}

GLsizeiptr streamIndices(const void* data, GLsizeiptr bytes) {
    reserveStream(stream.indices, alignedSize(bytes));
    return streamBytes(stream.indices, data, bytes);
}

GLenum glPrimitive(Primitive primitive) {
    switch (primitive) {
    case Primitive::Triangles:
    case Primitive::Quads:
        return GL_TRIANGLES;
    case Primitive::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case Primitive::TriangleFan:
        return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

// Quads are split into triangles this many at a time (the largest quad draws, the tunnel's walls,
// take a few chunks).
constexpr int32_t kQuadChunk = 8192;
int32_t quadTriangles[kQuadChunk * 6];

// Quads as two triangles each, split along the diagonal from their second corner to their fourth,
// as the fixed pipeline split quads drawn from arrays (it shows in the colours interpolated across
// a quad whose corners differ).
void splitQuads(const int32_t* quads, int32_t indexCount, int32_t* triangles) {
    for (int32_t q = 0; q + 3 < indexCount; q += 4) {
        int32_t* out = triangles + q / 4 * 6;
        out[0] = quads[q];
        out[1] = quads[q + 1];
        out[2] = quads[q + 3];
        out[3] = quads[q + 1];
        out[4] = quads[q + 2];
        out[5] = quads[q + 3];
    }
}

// Attributes without an array take the state's current values.
void setCurrentAttributes(bool normals, bool colours, bool texCoords) {
    const RenderState& s = renderState;
    if (!normals) glVertexAttrib3f(kNormal, s.normal[0], s.normal[1], s.normal[2]);
    if (!colours) glVertexAttrib4f(kColour, s.colour[0], s.colour[1], s.colour[2], s.colour[3]);
    if (!texCoords) {
        glVertexAttrib4f(kTexCoord0, 0.0f, 0.0f, 0.0f, 1.0f);
        glVertexAttrib4f(kTexCoord1, 0.0f, 0.0f, 0.0f, 1.0f);
    }
}

// Copies value into sent and says so when they differ (or sent is not known yet).
bool changed(bool known, float* sent, const float* value, size_t count) {
    if (known && std::memcmp(sent, value, count * sizeof(float)) == 0) return false;
    std::memcpy(sent, value, count * sizeof(float));
    return true;
}

// The variant for the state, with the current matrices and fog where they changed since the
// program last drew; or the pass's own program. False when no program can draw the state.
bool useStateProgram() {
    if (passProgram) {
        glUseProgram(passProgram);
        return true;
    }
    FixedProgram* program = programVariant(programKeyOf(renderState));
    if (!program) return false;
    glUseProgram(program->glName);
    SentUniforms& sent = program->sent;
    const bool known = sent.known;
    sent.known = true;
    float modelViewProjection[16];
    multiplyMatrices(topMatrix(projectionMatrix), topMatrix(modelviewMatrix), modelViewProjection);
    if (changed(known, sent.modelViewProjection, modelViewProjection, 16))
        glUniformMatrix4fv(program->modelViewProjection, 1, GL_FALSE, modelViewProjection);
    if ((program->modelView >= 0 || program->normalMatrix >= 0) &&
        changed(known, sent.modelView, topMatrix(modelviewMatrix), 16)) {
        if (program->modelView >= 0)
            glUniformMatrix4fv(program->modelView, 1, GL_FALSE, topMatrix(modelviewMatrix));
        if (program->normalMatrix >= 0) {
            float normals[9];
            normalMatrix(topMatrix(modelviewMatrix), normals);
            glUniformMatrix3fv(program->normalMatrix, 1, GL_FALSE, normals);
        }
    }
    for (int32_t unit = 0; unit < 2; ++unit) {
        if (program->textureMatrix[unit] >= 0 &&
            changed(known, sent.textureMatrix[unit], topMatrix(textureMatrix[unit]), 16))
            glUniformMatrix4fv(program->textureMatrix[unit], 1, GL_FALSE, topMatrix(textureMatrix[unit]));
    }
    if (program->fogEnd >= 0) {
        const RenderState& s = renderState;
        const float fog[6] = {s.fogColour[0], s.fogColour[1], s.fogColour[2],
                              s.fogColour[3], s.fogStart,     s.fogEnd};
        if (changed(known, sent.fog, fog, 6)) {
            glUniform4fv(program->fogColour, 1, s.fogColour);
            glUniform1f(program->fogEnd, s.fogEnd);
            glUniform1f(program->fogScale, 1.0f / (s.fogEnd - s.fogStart));
        }
    }
    return true;
}

// A vertex input's arrays by attribute slot, one after the other in a buffer, each starting on
// the alignment.
struct AttributeLayout {
    struct Array {
        GLuint slot;
        const float* data; // null: the attribute takes the current value
        int32_t size;
        GLsizeiptr offset;
    } arrays[5];
    GLsizeiptr total;
};

AttributeLayout layoutAttributes(const VertexInput& input, GLsizeiptr alignment) {
    AttributeLayout layout{{{kPosition, input.positions, input.positionSize, 0},
                            {kNormal, input.normals, 3, 0},
                            {kColour, input.colours, input.colourSize, 0},
                            {kTexCoord0, input.texCoords, input.texCoordSize, 0},
                            {kTexCoord1, input.texCoords1, input.texCoordSize, 0}},
                           0};
    for (AttributeLayout::Array& array : layout.arrays) {
        array.offset = layout.total;
        if (!array.data) continue;
        const GLsizeiptr bytes = static_cast<GLsizeiptr>(sizeof(float)) * array.size * input.vertexCount;
        layout.total += (bytes + alignment - 1) / alignment * alignment;
    }
    return layout;
}

// The arrays into the bound vertex buffer at base: through mapped (the range from base) when it
// is there, else copied by the driver.
void writeAttributes(const AttributeLayout& layout, int32_t vertexCount, GLsizeiptr base, void* mapped) {
    for (const AttributeLayout::Array& array : layout.arrays) {
        if (!array.data) continue;
        const GLsizeiptr bytes = static_cast<GLsizeiptr>(sizeof(float)) * array.size * vertexCount;
        if (mapped)
            std::memcpy(static_cast<uint8_t*>(mapped) + array.offset, array.data, static_cast<size_t>(bytes));
        else
            glBufferSubData(GL_ARRAY_BUFFER, base + array.offset, bytes, array.data);
    }
}

// Points the bound vertex array's attributes at the arrays at base in the bound vertex buffer.
// Unit 1 reads unit 0's coordinates unless it has its own.
void pointAttributes(const AttributeLayout& layout, GLsizeiptr base) {
    const AttributeLayout::Array& coords = layout.arrays[3];
    for (const AttributeLayout::Array& array : layout.arrays) {
        const AttributeLayout::Array& source =
            !array.data && array.slot == kTexCoord1 && coords.data ? coords : array;
        if (!source.data) {
            glDisableVertexAttribArray(array.slot);
            continue;
        }
        glEnableVertexAttribArray(array.slot);
        glVertexAttribPointer(array.slot, source.size, GL_FLOAT, GL_FALSE, 0,
                              reinterpret_cast<const void*>(base + source.offset));
    }
}

// The input's arrays into the stream in one mapping, each attribute pointed at its copy.
void streamInput(const VertexInput& input) {
    ensureStream();
    glBindVertexArray(stream.vertexArray);
    const AttributeLayout layout = layoutAttributes(input, kStreamAlignment);
    StreamRing& ring = stream.vertices;
    reserveStream(ring, layout.total);
    const GLsizeiptr base = ring.offset;
    void* mapped = mapUnsynchronized(GL_ARRAY_BUFFER, base, layout.total);
    writeAttributes(layout, input.vertexCount, base, mapped);
    // A mapping the driver lost is copied again.
    if (mapped && glUnmapBuffer(GL_ARRAY_BUFFER) == GL_FALSE)
        writeAttributes(layout, input.vertexCount, base, nullptr);
    ring.offset += layout.total;
    pointAttributes(layout, base);
    setCurrentAttributes(input.normals != nullptr, input.colours != nullptr, input.texCoords != nullptr);
}

// Draws indexCount quad corners (indices, or 0, 1, 2, ... when null) chunk by chunk as triangles.
void drawQuadsAsTriangles(const int32_t* indices, int32_t indexCount) {
    for (int32_t first = 0; first + 3 < indexCount; first += 4 * kQuadChunk) {
        const int32_t corners = std::min(indexCount - first, 4 * kQuadChunk) / 4 * 4;
        if (indices) {
            splitQuads(indices + first, corners, quadTriangles);
        } else {
            for (int32_t q = 0; q < corners / 4; ++q) {
                const int32_t base = first + 4 * q;
                const int32_t quad[4] = {base, base + 1, base + 2, base + 3};
                splitQuads(quad, 4, quadTriangles + 6 * q);
            }
        }
        const int32_t count = corners / 4 * 6;
        const GLsizeiptr at = streamIndices(quadTriangles, static_cast<GLsizeiptr>(sizeof(int32_t)) * count);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(at));
    }
}

void submitVertices(Primitive primitive, const VertexInput& input) {
    streamInput(input);
    if (primitive == Primitive::Quads)
        drawQuadsAsTriangles(nullptr, input.vertexCount);
    else
        glDrawArrays(glPrimitive(primitive), 0, input.vertexCount);
}
} // namespace

void drawVertices(Primitive primitive, const VertexInput& input) {
    if (input.vertexCount <= 0 || !input.positions) return;
    if (drawObserver && !drawObserver(DrawnBatch{primitive, &input, nullptr, input.vertexCount, nullptr}))
        return;
    applyStateToGl();
    if (!useStateProgram()) return;
    submitVertices(primitive, input);
}

void drawIndexed(Primitive primitive, const VertexInput& input, const int32_t* indices, int32_t indexCount) {
    if (indexCount <= 0 || input.vertexCount <= 0 || !input.positions) return;
    if (drawObserver && !drawObserver(DrawnBatch{primitive, &input, indices, indexCount, nullptr})) return;
    applyStateToGl();
    if (!useStateProgram()) return;
    streamInput(input);
    if (primitive == Primitive::Quads) {
        drawQuadsAsTriangles(indices, indexCount);
        return;
    }
    const GLsizeiptr at = streamIndices(indices, static_cast<GLsizeiptr>(sizeof(int32_t)) * indexCount);
    glDrawElements(glPrimitive(primitive), indexCount, GL_UNSIGNED_INT, reinterpret_cast<const void*>(at));
}

GpuMesh uploadMesh(Primitive primitive, const VertexInput& input, const int32_t* indices,
                   int32_t indexCount) {
    GpuMesh mesh{};
    mesh.hasNormals = input.normals != nullptr;
    mesh.hasColours = input.colours != nullptr;
    mesh.hasTexCoords = input.texCoords != nullptr;
    glGenVertexArrays(1, &mesh.vertexArray);
    glGenBuffers(1, &mesh.vertexBuffer);
    glGenBuffers(1, &mesh.indexBuffer);
    glBindVertexArray(mesh.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);

    const AttributeLayout layout = layoutAttributes(input, 1);
    glBufferData(GL_ARRAY_BUFFER, layout.total, nullptr, GL_STATIC_DRAW);
    writeAttributes(layout, input.vertexCount, 0, nullptr);
    pointAttributes(layout, 0);

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    if (primitive == Primitive::Quads) {
        mesh.indexCount = indexCount / 4 * 6;
        int32_t* triangles = new int32_t[static_cast<size_t>(std::max(mesh.indexCount, 1))];
        splitQuads(indices, indexCount, triangles);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(int32_t)) * mesh.indexCount,
                     triangles, GL_STATIC_DRAW);
        delete[] triangles;
    } else {
        mesh.indexCount = indexCount;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(int32_t)) * indexCount, indices,
                     GL_STATIC_DRAW);
    }
    glBindVertexArray(0);
    return mesh;
}

void drawGpuMesh(const GpuMesh& mesh) {
    if (!mesh.vertexArray || mesh.indexCount <= 0) return;
    if (drawObserver &&
        !drawObserver(DrawnBatch{Primitive::Triangles, nullptr, nullptr, mesh.indexCount, &mesh}))
        return;
    applyStateToGl();
    if (!useStateProgram()) return;
    glBindVertexArray(mesh.vertexArray);
    setCurrentAttributes(mesh.hasNormals, mesh.hasColours, mesh.hasTexCoords);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
}
