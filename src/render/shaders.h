// Shader programs and the screen-space passes: the fixed-pipeline variants' start-up, edge
// darkening, sepia toning, and the end of a scene picture (presenting it, multiplied by an image).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Texture;

// The passes share one vertex stage: position by the modelview-projection, the quad's 0..1
// coordinates through the upper-left 2 x 2 of texture matrix 0 (scale and rotation, no
// translation), which maps them onto the used area of the copy that is read.
struct EdgeProgram {
    uint32_t glName;
    int32_t modelViewProj, textureMatrix;
    int32_t depthtex, colortex, radiusx, radiusy, bias, scale;
};
struct SepiaProgram {
    uint32_t glName;
    int32_t modelViewProj, textureMatrix;
    int32_t tex, fade;
};
// A picture drawn over the view in one pass: its texel x brightness, times the texel of the
// multiplied image (when one is given), with alpha from the picture or 1.
struct PresentProgram {
    uint32_t glName;
    int32_t modelViewProj, textureMatrix, imageMatrix;
    int32_t picture, image, brightness, alphaFill;
};

extern EdgeProgram edgeCrossProgram;
extern EdgeProgram edgeDiagonalProgram;
// Both edge passes in one program, for a result drawn at the copy's own size.
extern EdgeProgram edgeBothPassesProgram;
extern SepiaProgram sepiaProgram;
extern PresentProgram presentProgram;      // the picture alone
extern PresentProgram presentImageProgram; // the picture times an image

// A program's two texts after their version line, for checking them against GLSL ES offline.
struct ShaderSource {
    const char* name;
    std::string vertex;
    std::string fragment;
};
std::vector<ShaderSource> screenPassSources();

// Start-up: checks that the GL runs the programs the show needs (GLSL 3.30 or GLSL ES 3.00) and
// compiles the fixed-pipeline variants the show draws with. Missing support is fatal.
void initShaders();
// Loads the edge programs and the picture's end passes.
void setUpPostProcessing(const Texture* colourTarget);
// Precalculation's sepia program.
void setUpSepia();

// Darkens the picture in screen copy A (the render target a scene draws into) along depth
// discontinuities of the depth texture: cross, then diagonal neighbours. The factor per pass is
// clamp(1 - (sum of |depth differences| + bias) * scale, 0, 1) * 0.666 + 0.333. Afterwards screen
// copy A holds the darkened picture, still with the scene's depth, so that particles drawn next
// are hidden as before. Leaves currentRenderTarget (screen copy A stays screen copy A), the
// projection and modelview matrices as it found them and no program bound.
void edgePostProcess(float bias, float scale);
// Binds the diagonal edge pass over colourTexture with neighbours radius texels away; the caller
// draws and then calls unbindScreenPass.
void bindEdgeSecondPass(const Texture* colourTexture, float radius, float bias, float scale);
// Ends a pass: the fixed-pipeline variants draw again.
void unbindScreenPass();
// Tones the picture in screen copy A towards sepia by fade (0 = unchanged, 1 = full).
void sepiaPostProcess(float fade);
// Draws picture over the view of the current render target (or the letterboxed window) in one
// pass: texel x brightness, times image's texel when image is given; alpha is the picture's x
// brightness, or 1 with alphaFill. What the separate overlay, alpha fill and image overlay steps
// give, to the bit, without their reads and writes of the frame buffer in between.
void presentPicture(const Texture* picture, float brightness, bool alphaFill, const Texture* image);
