// The fixed-pipeline variants: keys from the drawing state, compiling them once, and finding them.
#include "render/program_variants.h"

#include <cstdio>
#include <string>

#include "platform/errors.h"
#include "platform/gl.h"
#include "render/render_state.h"

void (*programKeyObserver)(ProgramKey key) = nullptr;
bool compileProgramsOnDemand = false;
bool compileProgramsAsEs = false;

namespace {
// More than the show's variants and the few more the tests draw with.
constexpr int32_t kMaxPrograms = 96;
// A fixed table whose entries never move, so pointers handed out, including lastProgram, stay
// valid. programCount only grows.
FixedProgram programs[kMaxPrograms];
int32_t programCount = 0;
// Most draws repeat the previous draw's key.
FixedProgram* lastProgram = nullptr;

// Indexed by the key's op field minus 1.
const char* const kOpNames[] = {"modulate",    "replace",  "add", "add signed",
                                "interpolate", "previous", "tint"};
// Indexed by the texGen field; entry 0 is empty, so plain vertex coordinates add nothing to the
// description.
const char* const kTexGenNames[] = {"", " sphere map", " eye linear", " planar xz", " reflection map"};

// On failure, the log is reported first, then tag. If fatalErrorf returns, the shader is deleted
// and 0 is returned.
uint32_t compileStage(GLenum stage, const char* source, const char* tag) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // One extra byte keeps the string terminated even when the reported length is 0.
    std::string log(static_cast<size_t>(length) + 1, '\0');
    glGetShaderInfoLog(shader, length + 1, nullptr, log.data());
    fatalErrorf("%s", log.c_str());
    fatalErrorf("%s: %s", tag, "The program could not be compiled or linked.");
    glDeleteShader(shader);
    return 0;
}
} // namespace

const char* shaderVersionLine() {
#ifdef __EMSCRIPTEN__
    // Under Emscripten the context is always GLSL ES, whatever compileProgramsAsEs holds.
    return "#version 300 es\n";
#else
    return compileProgramsAsEs ? "#version 300 es\n" : "#version 330 core\n";
#endif
}

uint32_t linkProgram(const char* vertexBody, const char* fragmentBody, const char* tag) {
    const std::string vertexText = std::string(shaderVersionLine()) + vertexBody;
    const std::string fragmentText = std::string(shaderVersionLine()) + fragmentBody;
    // The stages carry fixed tags; the caller's tag is used only for a link failure.
    const GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexText.c_str(), "treskLoadVS");
    const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fragmentText.c_str(), "treskLoadPS");
    if (!vertex || !fragment) return 0;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Deleting the shaders once they are attached and linked leaves them to be freed with the
    // program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked) return program;
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length) + 1, '\0');
    glGetProgramInfoLog(program, length + 1, nullptr, log.data());
    fatalErrorf("%s", log.c_str());
    fatalErrorf("%s: %s", tag, "The program could not be compiled or linked.");
    glDeleteProgram(program);
    return 0;
}

ProgramKey programKeyOf(const RenderState& state) {
    ProgramKey key = 0;
    for (int32_t i = 0; i < 2; ++i) {
        const TextureUnit& unit = state.units[i];
        if (!unit.enabled) continue;
        // << binds tighter than |, so texGen is shifted to bits 3 to 5 before op + 1 is added in.
        // For unit 1 with op 0 and texGen 2, this contributes (1 | 16) << 6 = 0x440.
        key |= ((static_cast<uint32_t>(unit.op) + 1) | static_cast<uint32_t>(unit.texGen) << 3) << (6 * i);
    }
    const TextureUnit& third = state.units[2];
    if (third.enabled) {
        // Unit 2 may only tint; any other use of it, and any use of unit 3, makes the state
        // undrawable.
        if (third.op != TextureOp::Tint) return kUnsupportedProgramKey;
        key |= kProgramTint;
    }
    if (state.units[3].enabled) return kUnsupportedProgramKey;
    if (state.fog) key |= kProgramFog;
    // An alpha test with any other comparison adds no bit.
    if (state.alphaTest && state.alphaTestGreater) key |= kProgramAlphaTest;
    if (state.flatShading) key |= kProgramFlat;
    return key;
}

void describeProgramKey(ProgramKey key, char* out, int32_t size) {
    if (key == kUnsupportedProgramKey) {
        std::snprintf(out, static_cast<size_t>(size), "a texture on unit 2 or 3");
        return;
    }
    std::string text;
    for (int32_t i = 0; i < 2; ++i) {
        const uint32_t bits = (key >> (6 * i)) & 0x3Fu;
        if ((bits & 7u) == 0) continue;
        const uint32_t op = (bits & 7u) - 1;
        const uint32_t texGen = bits >> 3;
        // Fields outside the name tables are described as the unsupported key.
        if (op >= std::size(kOpNames) || texGen >= std::size(kTexGenNames))
            return describeProgramKey(kUnsupportedProgramKey, out, size);
        if (!text.empty()) text += ", ";
        text += "unit " + std::to_string(i) + " " + kOpNames[op] + kTexGenNames[texGen];
    }
    const struct {
        ProgramKey bit;
        const char* name;
    } extras[] = {{kProgramTint, "tint"},
                  {kProgramFog, "fog"},
                  {kProgramAlphaTest, "alpha test"},
                  {kProgramFlat, "flat"}};
    for (const auto& extra : extras) {
        if (!(key & extra.bit)) continue;
        if (!text.empty()) text += ", ";
        text += extra.name;
    }
    if (text.empty()) text = "vertex colour only";
    // For key 0x2001 this gives "unit 0 modulate, fog (key 0x2001)"; for key 0 it gives "vertex
    // colour only (key 0x0)".
    std::snprintf(out, static_cast<size_t>(size), "%s (key 0x%x)", text.c_str(), key);
}

namespace {
// A key already in the table returns its entry, so preparing twice compiles once.
FixedProgram* prepareVariant(ProgramKey key) {
    for (int32_t i = 0; i < programCount; ++i)
        if (programs[i].key == key) return &programs[i];
    // The unsupported key and a full table both end in a fatal error, and then null.
    if (key == kUnsupportedProgramKey || programCount == kMaxPrograms) {
        char name[256];
        describeProgramKey(key, name, sizeof name);
        fatalErrorf("no shader program can draw with %s", name);
        return nullptr;
    }
    // The variant's own text, without the version line linkProgram puts in front.
    char vertex[kProgramSourceSize];
    char fragment[kProgramSourceSize];
    // The texts are always generated in the desktop form. Their first line is cut off because
    // linkProgram prepends whichever version line the running GL takes, which may be the ES line.
    programVertexSource(key, false, vertex, kProgramSourceSize);
    programFragmentSource(key, false, fragment, kProgramSourceSize);
    const char* vertexBody = vertex + std::string(vertex).find('\n') + 1;
    const char* fragmentBody = fragment + std::string(fragment).find('\n') + 1;
    const GLuint name = linkProgram(vertexBody, fragmentBody, "treskLoadPS");
    if (!name) return nullptr;
    // An entry is claimed only after a successful link, so a failure leaves programCount
    // unchanged.
    FixedProgram& p = programs[programCount++];
    p.key = key;
    p.glName = name;
    // Uniforms the variant does not declare get location -1.
    p.modelViewProjection = glGetUniformLocation(name, "modelViewProjection");
    p.modelView = glGetUniformLocation(name, "modelView");
    p.normalMatrix = glGetUniformLocation(name, "normalMatrix");
    p.textureMatrix[0] = glGetUniformLocation(name, "textureMatrix0");
    p.textureMatrix[1] = glGetUniformLocation(name, "textureMatrix1");
    p.fogColour = glGetUniformLocation(name, "fogColour");
    p.fogEnd = glGetUniformLocation(name, "fogEnd");
    p.fogScale = glGetUniformLocation(name, "fogScale");
    // The first draw with this program then sends every uniform.
    p.sent.known = false;
    glUseProgram(name);
    // The samplers are bound to units 0 and 1 once here. A variant without them has location -1,
    // which GL ignores. No program is left bound afterwards.
    glUniform1i(glGetUniformLocation(name, "texture0"), 0);
    glUniform1i(glGetUniformLocation(name, "texture1"), 1);
    glUseProgram(0);
    return &p;
}
} // namespace

const FixedProgram* prepareProgramVariant(ProgramKey key) {
    return prepareVariant(key);
}

void prepareShowPrograms() {
    for (int32_t i = 0; i < kShowProgramKeyCount; ++i)
        prepareProgramVariant(kShowProgramKeys[i]);
}

FixedProgram* programVariant(ProgramKey key) {
    // Called before either cache is checked, so the observer sees every request, repeats included.
    if (programKeyObserver) programKeyObserver(key);
    // The quick check for the common case of a repeated key; otherwise the table is searched and
    // the cache is updated.
    if (lastProgram && lastProgram->key == key) return lastProgram;
    for (int32_t i = 0; i < programCount; ++i) {
        if (programs[i].key == key) {
            lastProgram = &programs[i];
            return lastProgram;
        }
    }
    // The result, possibly null, also becomes lastProgram.
    if (compileProgramsOnDemand) return lastProgram = prepareVariant(key);
    char name[256];
    describeProgramKey(key, name, sizeof name);
    fatalErrorf("the shader program for %s was not prepared at start-up", name);
    return nullptr;
}
