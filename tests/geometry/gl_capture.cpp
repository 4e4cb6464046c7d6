// Feedback-mode capture and pixel reads for the geometry suites.
#include "gl_capture.h"

#include "platform/gl.h"

std::vector<CapturedPolygon> captureFeedback(const std::function<void()>& draw, int32_t bufferFloats) {
    std::vector<float> buffer(static_cast<size_t>(bufferFloats));
    // GL_4D_COLOR_TEXTURE writes each vertex as window x, y, z, w, then RGBA, then four texture
    // coordinates.
    glFeedbackBuffer(bufferFloats, GL_4D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of floats written.
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<CapturedPolygon> polygons;
    // A negative count means the buffer overflowed; report that as no capture at all.
    if (used < 0) return polygons;
    constexpr int kVertexFloats = 12; // x, y, z, w, RGBA, s, t, r, q
    GLint at = 0;
    // Reads the vertex at offset at and advances past it; w, at offset 3, is not kept.
    auto readVertex = [&](CapturedVertex& v) {
        for (int i = 0; i < 3; ++i)
            v.window[i] = buffer[size_t(at + i)];
        for (int i = 0; i < 4; ++i)
            v.colour[i] = buffer[size_t(at + 4 + i)];
        for (int i = 0; i < 4; ++i)
            v.texCoord[i] = buffer[size_t(at + 8 + i)];
        at += kVertexFloats;
    };
    while (at < used) {
        // Tokens are stored in the buffer as floats and converted back for comparison.
        const GLint token = GLint(buffer[size_t(at++)]);
        if (token == GL_POLYGON_TOKEN) {
            // A polygon token is followed by its vertex count and then that many vertices.
            const GLint n = GLint(buffer[size_t(at++)]);
            CapturedPolygon polygon;
            polygon.vertices.resize(size_t(n));
            for (CapturedVertex& v : polygon.vertices)
                readVertex(v);
            polygons.push_back(std::move(polygon));
        } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                   token == GL_COPY_PIXEL_TOKEN) {
            // Other tokens are skipped by their known sizes so parsing stays aligned: one vertex
            // for point and pixel tokens, two for lines, one float for pass-through.
            at += kVertexFloats;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            at += 2 * kVertexFloats;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            at += 1;
        } else {
            // An unknown token stops parsing, and the polygons read so far are returned.
            break;
        }
    }
    return polygons;
}

void setUpObjectView(int32_t size, float extent) {
    glViewport(0, 0, size, size);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(1.0f / extent, 1.0f / extent, -1.0f / extent);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void readPixel(int32_t x, int32_t y, uint8_t* rgb) {
    glReadBuffer(GL_BACK);
    // Alignment 1 packs rows of three-byte pixels without padding, matching the buffer, which has
    // no room for padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
}

int32_t countLitPixels(int32_t w, int32_t h) {
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    int32_t lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 3)
        lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0;
    // A pixel counts as lit when any of its three channels is nonzero.
    return lit;
}
