// The shader programs that draw in place of the fixed pipeline: one variant per combination of
// texture-unit operations, coordinate generation, fog, alpha test and shading that the show uses,
// all compiled behind the loading bar. Defined in program_variants.cpp and program_sources.cpp.
#pragma once

#include <cstdint>

struct RenderState;

// Bits of a program key.
//   0-2  unit 0: 0 off, else its TextureOp + 1      3-5  unit 0's TexGen
//   6-8  unit 1: 0 off, else its TextureOp + 1      9-11 unit 1's TexGen
//   12   unit 2 tints by the vertex colour (the only thing units 2 and 3 are used for)
//   13   fog   14 alpha test (alpha > 0)   15 flat shading
using ProgramKey = uint32_t;
inline constexpr ProgramKey kProgramFog = 1u << 13;
inline constexpr ProgramKey kProgramAlphaTest = 1u << 14;
inline constexpr ProgramKey kProgramFlat = 1u << 15;
inline constexpr ProgramKey kProgramTint = 1u << 12;
// A state no variant can draw (a texture on unit 2 or 3 other than the tint).
inline constexpr ProgramKey kUnsupportedProgramKey = 0xFFFFFFFFu;

// The key of the program that draws with this state.
ProgramKey programKeyOf(const RenderState& state);
// A readable description of a key for messages, such as "unit 0 modulate sphere map, fog".
void describeProgramKey(ProgramKey key, char* out, int32_t size);

// The GLSL of a variant, for GL ("#version 330 core") or GL ES / WebGL 2 ("#version 300 es").
// Returns the length written (the text is cut to size); out holds at least kProgramSourceSize.
inline constexpr int32_t kProgramSourceSize = 8192;
int32_t programVertexSource(ProgramKey key, bool es, char* out, int32_t size);
int32_t programFragmentSource(ProgramKey key, bool es, char* out, int32_t size);

// The keys the show draws with, in the order they are compiled.
extern const ProgramKey kShowProgramKeys[];
extern const int32_t kShowProgramKeyCount;

// The values a program's uniforms were last given, so that a draw sends only what changed.
struct SentUniforms {
    bool known; // false until the first draw with the program
    float modelViewProjection[16];
    float modelView[16]; // the normal matrix follows from it
    float textureMatrix[2][16];
    float fog[6]; // colour, start, end
};

struct FixedProgram {
    ProgramKey key;
    uint32_t glName;
    int32_t modelViewProjection, modelView, normalMatrix;
    int32_t textureMatrix[2];
    int32_t fogColour, fogEnd, fogScale;
    SentUniforms sent;
};

// Compiles and links the variant for key unless it exists. Start-up only (and tests); a program
// that does not compile is fatal, with the compiler's log.
const FixedProgram* prepareProgramVariant(ProgramKey key);
// Every key of kShowProgramKeys.
void prepareShowPrograms();
// The prepared variant for key. One that was not prepared is a fatal error naming the key, and
// null when continued: the show never compiles during a frame.
FixedProgram* programVariant(ProgramKey key);

// When set, every key a draw asks for is passed to it: the check that kShowProgramKeys holds all
// the show uses. With compileProgramsOnDemand (tests only) a key that was not prepared is compiled
// when first asked for instead of being an error.
extern void (*programKeyObserver)(ProgramKey key);
extern bool compileProgramsOnDemand;
// Tests only: programs linked while set are compiled from the browser's GLSL ES 3.00 texts, on a
// desktop context that takes them (GL_ARB_ES3_compatibility) with the precision rules of ES.
extern bool compileProgramsAsEs;

// Compiles and links a vertex and a fragment text written after a version line; the version
// line for this GL is prepended. Failures are fatal, with the compiler's log first and then
// tag: "The program could not be compiled or linked.". 0 when continued after a failure.
uint32_t linkProgram(const char* vertexBody, const char* fragmentBody, const char* tag);
// The version line the running GL takes: "#version 330 core\n" or "#version 300 es\n".
const char* shaderVersionLine();
