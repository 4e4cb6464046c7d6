// The GLSL text of the fixed-pipeline variants, written from a program key. The body is the same
// for GL 3.3 core and GL ES 3.0; only the version line differs (GLSL 3.30 accepts and ignores the
// precision statements ES needs).
#include <cstdarg>
#include <cstdio>

#include "render/program_variants.h"
#include "render/render_state.h"

namespace {
// out holds size bytes including the terminator; length counts the characters kept so far.
struct Text {
    char* out;
    int32_t size;
    int32_t length;
};

// Lets the compiler check every format string against its arguments.
void append(Text& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append(Text& text, const char* format, ...) {
    // Once the buffer is full, or when size is 0, the remaining appends do nothing.
    if (text.length >= text.size) return;
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(text.out + text.length, static_cast<size_t>(text.size - text.length),
                                       format, arguments);
    va_end(arguments);
    // vsnprintf returns the untruncated length, so length is clamped to size - 1. For example,
    // with size 10 and length 4, an 8-character piece keeps 5 characters and length becomes 9; the
    // text stays terminated.
    if (written > 0) text.length = written < text.size - text.length ? text.length + written : text.size - 1;
}

struct UnitKey {
    bool enabled;
    TextureOp op;
    TexGen texGen;
};

UnitKey unitOf(ProgramKey key, int32_t unit) {
    // Six bits per unit. For bits 0x0A, the low three bits are 2, giving op enumerator 1, and the
    // high three bits give texGen 1. An op field of 0 means the unit is off.
    const uint32_t bits = (key >> (6 * unit)) & 0x3Fu;
    const uint32_t op = bits & 7u;
    return {op != 0, static_cast<TextureOp>(op == 0 ? 0 : op - 1), static_cast<TexGen>(bits >> 3)};
}

// Whether the unit reads its texture (and so needs coordinates).
bool samples(const UnitKey& unit) {
    return unit.enabled && unit.op != TextureOp::Previous && unit.op != TextureOp::Tint;
}

const char* versionLine(bool es) {
    return es ? "#version 300 es\n" : "#version 330 core\n";
}
} // namespace

int32_t programVertexSource(ProgramKey key, bool es, char* out, int32_t size) {
    Text text{out, size, 0};
    const UnitKey units[2] = {unitOf(key, 0), unitOf(key, 1)};
    // Eye-space position is needed for fog and for every generation mode that works in eye space;
    // normals are needed only for sphere and reflection mapping. Units that do not sample are left
    // out.
    bool eye = (key & kProgramFog) != 0;
    bool normals = false;
    for (const UnitKey& unit : units) {
        if (!samples(unit)) continue;
        eye = eye || unit.texGen == TexGen::SphereMap || unit.texGen == TexGen::EyeLinear ||
              unit.texGen == TexGen::ReflectionMap;
        normals = normals || unit.texGen == TexGen::SphereMap || unit.texGen == TexGen::ReflectionMap;
    }
    // Used in both stages, so the vertex out and the fragment in of vColour agree.
    const char* flat = (key & kProgramFlat) ? "flat " : "";
    append(text, "%s", versionLine(es));
    // Blended layers are drawn over a surface at its own depth (GL_LEQUAL) by other variants: only
    // an invariant position is computed alike by every program that draws the surface.
    append(text, "precision highp float;\n"
                 "invariant gl_Position;\n"
                 "layout(location = 0) in vec4 position;\n"
                 "layout(location = 1) in vec3 normal;\n"
                 "layout(location = 2) in vec4 colour;\n"
                 "layout(location = 3) in vec4 texCoord0;\n"
                 "layout(location = 4) in vec4 texCoord1;\n"
                 "uniform mat4 modelViewProjection;\n");
    // Uniforms are declared only when used. Absent ones give location -1 to prepareVariant's
    // lookups.
    if (eye) append(text, "uniform mat4 modelView;\n");
    if (normals) append(text, "uniform mat3 normalMatrix;\n");
    append(text, "%sout vec4 vColour;\n", flat);
    for (int32_t i = 0; i < 2; ++i) {
        if (!samples(units[i])) continue;
        // The names textureMatrix0 and textureMatrix1 must match the strings prepareVariant looks
        // up.
        append(text, "uniform mat4 textureMatrix%d;\nout vec4 vTexCoord%d;\n", i, i);
    }
    if (key & kProgramFog) append(text, "out float vFogDistance;\n");
    append(text, "void main()\n{\n"
                 "    gl_Position = modelViewProjection * position;\n"
                 // Vertex colours reach the rasteriser clamped, as the fixed pipeline's did.
                 "    vColour = clamp(colour, 0.0, 1.0);\n");
    if (eye) append(text, "    vec4 eye = modelView * position;\n");
    if (normals) {
        // r reflects the eye direction u about the normal n.
        append(text, "    vec3 n = normalize(normalMatrix * normal);\n"
                     "    vec3 u = normalize(eye.xyz);\n"
                     "    vec3 r = u - 2.0 * n * dot(n, u);\n");
    }
    for (int32_t i = 0; i < 2; ++i) {
        if (!samples(units[i])) continue;
        append(text, "    vec4 coords%d = texCoord%d;\n", i, i);
        switch (units[i].texGen) {
        case TexGen::Vertex:
            break;
        case TexGen::SphereMap:
            append(
                text,
                "    coords%d.xy = r.xy / (2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0))) + "
                "0.5;\n",
                i);
            break;
        case TexGen::EyeLinear:
            append(text, "    coords%d.xy = eye.xy;\n", i);
            break;
        case TexGen::PlanarXZ:
            // Planar generation uses object-space position, so it does not need the eye position.
            append(text, "    coords%d.xy = position.xz;\n", i);
            break;
        case TexGen::ReflectionMap:
            append(text, "    coords%d.xyz = r;\n", i);
            break;
        }
        // The texture matrix also transforms generated coordinates.
        append(text, "    vTexCoord%d = textureMatrix%d * coords%d;\n", i, i, i);
    }
    // Fog distance is eye-space depth, not distance along the ray.
    if (key & kProgramFog) append(text, "    vFogDistance = abs(eye.z);\n");
    append(text, "}\n");
    return text.length;
}

int32_t programFragmentSource(ProgramKey key, bool es, char* out, int32_t size) {
    Text text{out, size, 0};
    const UnitKey units[2] = {unitOf(key, 0), unitOf(key, 1)};
    const char* flat = (key & kProgramFlat) ? "flat " : "";
    append(text, "%s", versionLine(es));
    append(text, "precision highp float;\nprecision highp sampler2D;\n%sin vec4 vColour;\n", flat);
    for (int32_t i = 0; i < 2; ++i) {
        if (!samples(units[i])) continue;
        append(text, "uniform sampler2D texture%d;\nin vec4 vTexCoord%d;\n", i, i);
    }
    if (key & kProgramFog) {
        append(text, "in float vFogDistance;\n"
                     "uniform vec4 fogColour;\n"
                     "uniform float fogEnd;\n"
                     "uniform float fogScale;\n");
    }
    append(text, "layout(location = 0) out vec4 fragColour;\n"
                 "void main()\n{\n"
                 "    vec4 primary = vColour;\n"
                 "    vec4 c = primary;\n");
    for (int32_t i = 0; i < 2; ++i) {
        const UnitKey& unit = units[i];
        // The test is enabled rather than samples, so Previous and Tint units still apply their
        // step without reading a texture.
        if (!unit.enabled) continue;
        if (samples(unit))
            append(text, "    vec4 t%d = texture(texture%d, vTexCoord%d.xy / vTexCoord%d.w);\n", i, i, i, i);
        switch (unit.op) {
        case TextureOp::Modulate:
            append(text, "    c = c * t%d;\n", i);
            break;
        case TextureOp::Replace:
            append(text, "    c = t%d;\n", i);
            break;
        case TextureOp::Add:
            append(text, "    c = clamp(c + t%d, 0.0, 1.0);\n", i);
            break;
        case TextureOp::AddSigned:
            append(text, "    c = clamp(c + t%d - 0.5, 0.0, 1.0);\n", i);
            break;
        case TextureOp::Interpolate:
            // With primary alpha 0.25, the result is 0.25 c + 0.75 t.
            append(text, "    c = c * primary.a + t%d * (1.0 - primary.a);\n", i);
            break;
        case TextureOp::Previous:
            break;
        case TextureOp::Tint:
            append(text, "    c.rgb = c.rgb * primary.rgb;\n");
            break;
        }
    }
    // Applied after both units have run.
    if (key & kProgramTint) append(text, "    c.rgb = c.rgb * primary.rgb;\n");
    if (key & kProgramFog) {
        // f of 1 means no fog. With fogEnd 100, fogScale 0.02 and distance 75, f is 0.5 and the
        // colour is an even mix.
        append(text, "    float f = clamp((fogEnd - vFogDistance) * fogScale, 0.0, 1.0);\n"
                     "    c.rgb = mix(fogColour.rgb, c.rgb, f);\n");
    }
    // Written as a negation so that a NaN alpha is also discarded, along with 0.
    if (key & kProgramAlphaTest) append(text, "    if (!(c.a > 0.0)) discard;\n");
    append(text, "    fragColour = c;\n}\n");
    return text.length;
}
