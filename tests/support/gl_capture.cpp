// The draw observer's batches turned into window-space triangles, and pixel reads, for the geometry suites.
#include "gl_capture.h"

#include <algorithm>

#include "platform/gl.h"
#include "render/matrix_stack.h"
#include "shell/app.h"

namespace {
// The attribute slots the layer's programs read.
constexpr GLuint kPositionSlot = 0;
constexpr GLuint kColourSlot = 2;
constexpr GLuint kTexCoordSlot = 3;

// One attribute as floats per vertex; size 0 when the draw has none.
struct Attribute {
    std::vector<float> values;
    int32_t size;
};

// The vertices of one draw, whichever way they reached GL, and the corner list of its triangles.
struct DrawnVertices {
    Attribute positions, colours, texCoords;
    std::vector<int32_t> corners; // 3 per triangle
};

// Copies size floats per vertex for vertexCount vertices, reading the caller's array as tightly
// packed with no stride. A null array gives size 0, so vertexAt keeps its defaults for that
// attribute.
Attribute fromArray(const float* data, int32_t size, int32_t vertexCount) {
    if (!data) return {{}, 0};
    return {std::vector<float>(data, data + size_t(size) * size_t(vertexCount)), size};
}

// Reads an attribute of the bound vertex array back from its buffer.
Attribute readAttribute(GLuint slot, int32_t vertexCount) {
    // Looks up the enable flag, component count, stride, bound buffer and pointer, which is a byte
    // offset into that buffer. A disabled slot gives size 0, like a null array in fromArray.
    GLint enabled = 0, size = 0, stride = 0, buffer = 0;
    glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    if (!enabled) return {{}, 0};
    glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
    void* pointer = nullptr;
    glGetVertexAttribPointerv(slot, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    const GLintptr offset = reinterpret_cast<GLintptr>(pointer);
    // A stride of 0 means tightly packed, so a 3-component attribute steps 12 bytes.
    const GLsizei step = stride ? stride : GLsizei(sizeof(float)) * size;
    // Sized to cover the last vertex's start plus its components. The read below is cut to what
    // the buffer holds past the offset, so a short buffer leaves trailing zeros.
    std::vector<float> packed(size_t(vertexCount) * size_t(step) / sizeof(float) + size_t(size));
    // Rebinds GL_ARRAY_BUFFER; readMesh puts the previous binding back.
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(buffer));
    GLint bufferBytes = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bufferBytes);
    const GLsizeiptr wanted =
        std::min<GLsizeiptr>(GLsizeiptr(packed.size() * sizeof(float)), bufferBytes - offset);
    glGetBufferSubData(GL_ARRAY_BUFFER, offset, wanted, packed.data());
    Attribute attribute{std::vector<float>(size_t(vertexCount) * size_t(size)), size};
    // De-interleaves the attribute. With a 20-byte stride and size 3, vertex 2's components start
    // at float 10 of packed.
    for (int32_t v = 0; v < vertexCount; ++v) {
        for (int32_t k = 0; k < size; ++k)
            attribute.values[size_t(v * size + k)] =
                packed[size_t(v) * size_t(step) / sizeof(float) + size_t(k)];
    }
    return attribute;
}

// An uploaded mesh's vertices and triangle list, read back from its buffers.
DrawnVertices readMesh(const GpuMesh& mesh) {
    // The bindings are saved because binding the mesh's vertex array and readAttribute's buffer
    // bind change them. They are restored at the end, so the draw in progress sees its own state.
    GLint previousArray = 0, previousBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
    glBindVertexArray(mesh.vertexArray);
    DrawnVertices drawn;
    drawn.corners.resize(size_t(mesh.indexCount));
    GLint indexBuffer = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indexBuffer);
    // The element buffer binding belongs to the bound vertex array, so this reads the mesh's own
    // 32-bit indices. They are used directly as a triangle list.
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(sizeof(int32_t)) * mesh.indexCount,
                       drawn.corners.data());
    int32_t vertexCount = 0;
    // The vertex count is the highest index plus one: indices {0, 1, 2, 2, 1, 3} give 4. No
    // indices give 0.
    for (int32_t index : drawn.corners)
        vertexCount = std::max(vertexCount, index + 1);
    drawn.positions = readAttribute(kPositionSlot, vertexCount);
    drawn.colours = readAttribute(kColourSlot, vertexCount);
    drawn.texCoords = readAttribute(kTexCoordSlot, vertexCount);
    glBindVertexArray(GLuint(previousArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(previousBuffer));
    return drawn;
}

// The triangles GL makes of count elements of a primitive, as element positions.
std::vector<int32_t> triangleCorners(Primitive primitive, int32_t count) {
    std::vector<int32_t> corners;
    // Fewer than 3 elements give no triangles, and leftover elements past the last whole primitive
    // are dropped.
    switch (primitive) {
    case Primitive::Triangles:
        for (int32_t i = 0; i + 2 < count; i += 3)
            corners.insert(corners.end(), {i, i + 1, i + 2});
        break;
    case Primitive::TriangleStrip:
        for (int32_t i = 0; i + 2 < count; ++i) {
            // Odd strip triangles swap their first two corners to keep one winding: 5 elements
            // give (0,1,2), (2,1,3), (2,3,4).
            if (i % 2 == 0)
                corners.insert(corners.end(), {i, i + 1, i + 2});
            else
                corners.insert(corners.end(), {i + 1, i, i + 2});
        }
        break;
    case Primitive::TriangleFan:
        // 5 fan elements give (0,1,2), (0,2,3), (0,3,4).
        for (int32_t i = 1; i + 1 < count; ++i)
            corners.insert(corners.end(), {0, i, i + 1});
        break;
    case Primitive::Quads:
        // Quad 0-1-2-3 is split on the 1-3 diagonal into (0,1,3) and (1,2,3), both with the quad's
        // winding.
        for (int32_t i = 0; i + 3 < count; i += 4)
            corners.insert(corners.end(), {i, i + 1, i + 3, i + 1, i + 2, i + 3});
        break;
    }
    return corners;
}

DrawnVertices readArrays(const DrawnBatch& batch) {
    const VertexInput& input = *batch.input;
    DrawnVertices drawn;
    drawn.positions = fromArray(input.positions, input.positionSize, input.vertexCount);
    drawn.colours = fromArray(input.colours, input.colourSize, input.vertexCount);
    drawn.texCoords = fromArray(input.texCoords, input.texCoordSize, input.vertexCount);
    // Indexed draws build primitives over the index list, and each element position is then mapped
    // to its vertex. For a strip whose indices are {4, 5, 6}, corners 0, 1 and 2 become 4, 5 and
    // 6.
    const int32_t count = batch.indices ? batch.indexCount : input.vertexCount;
    drawn.corners = triangleCorners(batch.primitive, count);
    if (batch.indices) {
        for (int32_t& corner : drawn.corners)
            corner = batch.indices[corner];
    }
    return drawn;
}

CapturedVertex vertexAt(const DrawnVertices& drawn, int32_t v, const float* modelViewProjection) {
    CapturedVertex out{};
    const RenderState& s = renderState;
    // Missing position components default to z 0 and w 1, so 2-component positions still project.
    float p[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int32_t k = 0; k < drawn.positions.size; ++k)
        p[k] = drawn.positions.values[size_t(v * drawn.positions.size + k)];
    for (int k = 0; k < 3; ++k)
        out.position[k] = p[k];
    float clip[4] = {};
    // The matrix is column-major, so element (row, column) sits at column * 4 + row.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            clip[row] += modelViewProjection[column * 4 + row] * p[column];
    }
    // Divides by w and maps -1..1 to the viewport. With viewport width 100, x 0 lands at 50. Depth
    // maps -1..1 to 0..1.
    out.window[0] = float(s.viewport[0]) + (clip[0] / clip[3] + 1.0f) * 0.5f * float(s.viewport[2]);
    out.window[1] = float(s.viewport[1]) + (clip[1] / clip[3] + 1.0f) * 0.5f * float(s.viewport[3]);
    out.window[2] = (clip[2] / clip[3] + 1.0f) * 0.5f;
    for (int k = 0; k < 4; ++k)
        out.colour[k] = s.colour[k];
    // With per-vertex colours, alpha is 1 unless the array carries a fourth component. Without
    // them, the state's current colour is used.
    if (drawn.colours.size) {
        out.colour[3] = 1.0f;
        for (int32_t k = 0; k < drawn.colours.size; ++k)
            out.colour[k] = drawn.colours.values[size_t(v * drawn.colours.size + k)];
    }
    // Missing texture components stay 0 from the value-initialisation, except q, which is 1.
    out.texCoord[3] = 1.0f;
    for (int32_t k = 0; k < drawn.texCoords.size; ++k)
        out.texCoord[k] = drawn.texCoords.values[size_t(v * drawn.texCoords.size + k)];
    return out;
}

// Points at captureDraws's result only while its draw runs, and recordDraw writes through it.
std::vector<CapturedDraw>* recording = nullptr;

bool recordDraw(const DrawnBatch& batch) {
    const DrawnVertices drawn = batch.mesh ? readMesh(*batch.mesh) : readArrays(batch);
    CapturedDraw draw{batch.mesh != nullptr, renderState, {}};
    float modelViewProjection[16];
    // Projection times modelview, taken from the stack tops at the moment of each draw.
    multiplyMatrices(topMatrix(projectionMatrix), topMatrix(modelviewMatrix), modelViewProjection);
    for (size_t c = 0; c + 2 < drawn.corners.size(); c += 3) {
        CapturedPolygon triangle;
        for (size_t k = 0; k < 3; ++k)
            triangle.vertices.push_back(vertexAt(drawn, drawn.corners[c + k], modelViewProjection));
        const float* a = triangle.vertices[0].window;
        const float* b = triangle.vertices[1].window;
        const float* d = triangle.vertices[2].window;
        // Twice the signed window area, positive for counter-clockwise corners. For (0,0), (1,0),
        // (0,1) it is 1. A zero-area triangle is never culled.
        const float area = (b[0] - a[0]) * (d[1] - a[1]) - (d[0] - a[0]) * (b[1] - a[1]);
        // With front culling, positive areas are dropped; otherwise negative ones are.
        if (draw.state.cullFace && (draw.state.cullFront ? area > 0.0f : area < 0.0f)) continue;
        draw.triangles.push_back(std::move(triangle));
    }
    recording->push_back(std::move(draw));
    return true;
}
} // namespace

std::vector<CapturedDraw> captureDraws(const std::function<void()>& draw) {
    std::vector<CapturedDraw> draws;
    recording = &draws;
    // The observer in force is kept and put back after draw, so capture leaves it as it found it.
    bool (*const previous)(const DrawnBatch&) = drawObserver;
    drawObserver = recordDraw;
    draw();
    drawObserver = previous;
    recording = nullptr;
    return draws;
}

std::vector<CapturedPolygon> captureTriangles(const std::function<void()>& draw) {
    std::vector<CapturedPolygon> triangles;
    // Flattening drops each draw's state and how it reached GL.
    for (CapturedDraw& d : captureDraws(draw)) {
        for (CapturedPolygon& triangle : d.triangles)
            triangles.push_back(std::move(triangle));
    }
    return triangles;
}

void setUpObjectView(int32_t size, float extent) {
    renderState.viewport[0] = 0;
    renderState.viewport[1] = 0;
    renderState.viewport[2] = size;
    renderState.viewport[3] = size;
    loadIdentity(textureMatrix[0]);
    loadIdentity(projectionMatrix);
    // The projection is a pure scale with no translation. The negative z scale makes a larger
    // object z land at a smaller depth.
    scaleMatrix(projectionMatrix, 1.0f / extent, 1.0f / extent, -1.0f / extent);
    loadIdentity(modelviewMatrix);
}

void clearToBlack() {
    // The full-window viewport and open write masks make the clear cover everything, whatever the
    // last draw left set. Afterwards the state is forgotten, because GL was changed outside the
    // drawing state.
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
    glViewport(0, 0, screenWidth, screenHeight);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    forgetAppliedState();
}

void readPixelRgb(int32_t x, int32_t y, uint8_t* rgb) {
    uint8_t rgba[4] = {};
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
    // Reads as RGBA unsigned bytes, a format/type pair GL always accepts for reads, then keeps
    // only RGB.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    forgetAppliedState();
    for (int k = 0; k < 3; ++k)
        rgb[k] = rgba[k];
}

int32_t countLitPixels(int32_t w, int32_t h) {
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    forgetAppliedState();
    int32_t lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0;
    return lit;
}
