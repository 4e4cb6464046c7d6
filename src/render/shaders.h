// Shader programs and the screen-space post-processing passes: edge darkening and sepia toning.
#pragma once

#include <cstdint>

struct Texture;

// Each program is one separately linked GLSL stage; the vertex and fragment stages of a pass are
// combined in the shared pipeline at bind time. Uniform locations are -1 for names the compiler
// dropped (modelView is declared but never read), and setting those does nothing.
struct ScreenVertexProgram {
    uint32_t glName;
    int32_t modelView, modelViewProj, textureMatrix;
};
struct TransformVertexProgram {
    uint32_t glName;
    int32_t modelViewProj, textureMatrix, modelViewIT;
};
struct EdgeProgram {
    uint32_t glName;
    int32_t depthtex, colortex, radiusx, radiusy, bias, scale;
};
struct SepiaProgram {
    uint32_t glName;
    int32_t tex, fade;
};

// The depth copy the edge passes compare, sized like the colour target it was made for.
struct DepthTexture {
    uint32_t glName;
    int32_t width, height;
};

// The program pipeline every pass binds its two stages into.
extern uint32_t shaderContext;
extern TransformVertexProgram transformVertexProgram;
extern ScreenVertexProgram edgeVertexProgram;
extern EdgeProgram edgeCrossProgram;
extern EdgeProgram edgeDiagonalProgram;
// Both edge passes in one program, for a result drawn at the copy's own size.
extern EdgeProgram edgeBothPassesProgram;
extern ScreenVertexProgram sepiaVertexProgram;
extern SepiaProgram sepiaProgram;
extern DepthTexture depthTexture;

// Start-up: checks the program extensions, creates the pipeline and loads
// transformVertexProgram. Missing support is fatal.
void initShaders();
// Compile and link one stage from source. A failure is fatal, the compiler's log first, then the
// "treskLoadVS" or "treskLoadPS" message; when continued the result is 0.
uint32_t loadVertexProgram(const char* source);
uint32_t loadFragmentProgram(const char* source);

// Loads the three edge programs and makes depthTexture the size of colourTarget (screen copy A).
void setUpPostProcessing(const Texture* colourTarget);
// Precalculation's sepia programs: sepiaVertexProgram and sepiaProgram.
void setUpSepia();

// Darkens the picture in the letterboxed view along depth discontinuities, in two passes
// (cross, then diagonal neighbours) through screen copy A; one pass does the work of both when
// the view has the copy's size, as it has in every scene. The factor per pass is
// clamp(1 - (sum of |depth differences| + bias) * scale, 0, 1) * 0.666 + 0.333.
// Leaves currentRenderTarget, the projection and modelview matrices as it found them and no
// program bound.
void edgePostProcess(float bias, float scale);
// Binds the diagonal edge pass over colourTexture with neighbours radius texels away; the caller
// draws and then calls unbindScreenPass.
void bindEdgeSecondPass(const Texture* colourTexture, float radius, float bias, float scale);
// Ends a pass: fixed-function drawing again, the passes' texture units off, unit 0 active.
void unbindScreenPass();
// Tones the picture towards sepia by fade (0 = unchanged, 1 = full) through screen copy B.
void sepiaPostProcess(float fade);
