// The glDrawElements wrapper behind capturedDraws(): copies the enabled client arrays, then draws.
#include "draw_capture.h"

#include <algorithm>

#include "shell/app.h"

extern "C" void __real_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);

std::vector<CapturedDraw>& capturedDraws() {
    static std::vector<CapturedDraw> draws;
    return draws;
}

namespace {

// Copies `components` floats per vertex of a tightly packed float array, or nothing when it is off.
std::vector<float> copyArray(GLenum enable, GLenum pointerName, GLenum sizeName, GLenum typeName,
                             GLenum strideName, int32_t vertices) {
    std::vector<float> values;
    if (!glIsEnabled(enable)) return values;
    GLint size = 0, type = 0, stride = 0;
    glGetIntegerv(sizeName, &size);
    glGetIntegerv(typeName, &type);
    glGetIntegerv(strideName, &stride);
    void* pointer = nullptr;
    glGetPointerv(pointerName, &pointer);
    if (type != GL_FLOAT || !pointer) return values;
    const char* base = static_cast<const char*>(pointer);
    int32_t step = stride ? stride : size * int32_t(sizeof(float));
    for (int32_t v = 0; v < vertices; ++v) {
        const float* element = reinterpret_cast<const float*>(base + v * step);
        values.insert(values.end(), element, element + size);
    }
    return values;
}

} // namespace

extern "C" void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    CapturedDraw draw{mode, count, type, {}, {}, {}, {}, false, false, false, false, 0, 0, GL_FALSE};
    int32_t vertices = 0;
    if (type == GL_UNSIGNED_INT && count > 0) {
        const uint32_t* first = static_cast<const uint32_t*>(indices);
        vertices = int32_t(*std::max_element(first, first + count)) + 1;
    }
    draw.vertices = copyArray(GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_POINTER, GL_VERTEX_ARRAY_SIZE,
                              GL_VERTEX_ARRAY_TYPE, GL_VERTEX_ARRAY_STRIDE, vertices);
    draw.colours = copyArray(GL_COLOR_ARRAY, GL_COLOR_ARRAY_POINTER, GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_TYPE,
                             GL_COLOR_ARRAY_STRIDE, vertices);
    GLint clientUnit = GL_TEXTURE0;
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientUnit);
    for (int32_t unit = 0; unit < 2; ++unit) {
        clientActiveTextureARB(GL_TEXTURE0_ARB + unit);
        draw.texCoords[unit] =
            copyArray(GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_SIZE,
                      GL_TEXTURE_COORD_ARRAY_TYPE, GL_TEXTURE_COORD_ARRAY_STRIDE, vertices);
    }
    clientActiveTextureARB(GLenum(clientUnit));
    GLint unit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    for (int32_t u = 0; u < 2; ++u) {
        activeTextureARB(GL_TEXTURE0_ARB + u);
        draw.texturing[u] = glIsEnabled(GL_TEXTURE_2D);
    }
    activeTextureARB(GLenum(unit));
    draw.lighting = glIsEnabled(GL_LIGHTING);
    draw.cullFace = glIsEnabled(GL_CULL_FACE);
    draw.blend = glIsEnabled(GL_BLEND);
    draw.depthTest = glIsEnabled(GL_DEPTH_TEST);
    glGetIntegerv(GL_BLEND_SRC, &draw.blendSource);
    glGetIntegerv(GL_BLEND_DST, &draw.blendDestination);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &draw.depthWrites);
    capturedDraws().push_back(std::move(draw));
    __real_glDrawElements(mode, count, type, indices);
}
