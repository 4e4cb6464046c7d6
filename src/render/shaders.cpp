// The screen-space passes: edge darkening, sepia toning and presenting a picture, each a program of
// its own over a full-view quad, reading the picture and depth the scene drew into screen copy A.
#include "render/shaders.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/gl.h"
#include "render/draw_calls.h"
#include "render/letterbox.h"
#include "render/matrix_stack.h"
#include "render/program_variants.h"
#include "render/render_flags.h"
#include "render/render_state.h"
#include "render/render_targets.h"
#include "render/screen_settings.h"
#include "render/texture_binding.h"

EdgeProgram edgeCrossProgram = {0, -1, -1, -1, -1, -1, -1, -1, -1};
EdgeProgram edgeDiagonalProgram = {0, -1, -1, -1, -1, -1, -1, -1, -1};
EdgeProgram edgeBothPassesProgram = {0, -1, -1, -1, -1, -1, -1, -1, -1};
SepiaProgram sepiaProgram = {0, -1, -1, -1, -1};
PresentProgram presentProgram = {0, -1, -1, -1, -1, -1, -1, -1};
PresentProgram presentImageProgram = {0, -1, -1, -1, -1, -1, -1, -1};

namespace {

// The passes' vertex stage: the texture matrix's 2 x 2 part maps the quad's 0..1 onto the copied area.
const char* const screenVertexText = R"(precision highp float;
layout(location = 0) in vec4 position;
layout(location = 3) in vec4 texCoord0;
uniform mat4 modelViewProj;
uniform mat2 textureMatrix;
out vec2 p;
void main()
{
    gl_Position = modelViewProj * position;
    p = textureMatrix * texCoord0.xy;
}
)";

// The edge pass: the depth differences between a texel and four neighbours (a to d, read by the
// caller's lines) darken the picture down to a third where the depth jumps. GL ES gives samplers
// low precision unless asked for more, and a driver may then return the depth as a 16-bit float:
// its steps near the far plane (1/2048) are many times the differences the scenes' scales turn
// into outlines, and would draw stripes across every surface. Every pass samples at high precision.
const char* const edgeProgramHead = R"(precision highp float;
precision highp sampler2D;
uniform sampler2D depthtex;
uniform sampler2D colortex;
uniform float radiusx;
uniform float radiusy;
uniform float bias;
uniform float scale;
in vec2 p;
layout(location = 0) out vec4 fragColour;
void main()
{
)";
const char* const edgeProgramTail = R"(    float e = texture(depthtex, p).x;
    vec4 col = texture(colortex, p);
    float dif = 1.0 - (abs(e - a) + abs(e - b) + abs(e - c) + abs(e - d) + bias) * scale;
    dif = clamp(dif, 0.0, 1.0) * 0.666 + 0.333;
    fragColour = col * dif;
}
)";

// The four horizontal and vertical neighbours.
const char* const edgeCrossNeighbours = R"(    float a = texture(depthtex, vec2(p.x - radiusx, p.y)).x;
    float b = texture(depthtex, vec2(p.x + radiusx, p.y)).x;
    float c = texture(depthtex, vec2(p.x, p.y - radiusy)).x;
    float d = texture(depthtex, vec2(p.x, p.y + radiusy)).x;
)";

// The four diagonal neighbours.
const char* const edgeDiagonalNeighbours =
    R"(    float a = texture(depthtex, vec2(p.x - radiusx, p.y - radiusy)).x;
    float b = texture(depthtex, vec2(p.x + radiusx, p.y - radiusy)).x;
    float c = texture(depthtex, vec2(p.x + radiusx, p.y + radiusy)).x;
    float d = texture(depthtex, vec2(p.x - radiusx, p.y + radiusy)).x;
)";

// Both edge passes in one: the cross and the diagonal factors from one depth neighbourhood. The
// colour is rounded to eight bits after the cross factor, as the first pass's picture was when the
// second read it back, so that the result is the two passes' own.
const char* const edgeBothPassesText = R"(precision highp float;
precision highp sampler2D;
uniform sampler2D depthtex;
uniform sampler2D colortex;
uniform float radiusx;
uniform float radiusy;
uniform float bias;
uniform float scale;
in vec2 p;
layout(location = 0) out vec4 fragColour;
float factor(float e, float a, float b, float c, float d)
{
    float dif = 1.0 - (abs(e - a) + abs(e - b) + abs(e - c) + abs(e - d) + bias) * scale;
    return clamp(dif, 0.0, 1.0) * 0.666 + 0.333;
}
void main()
{
    float left = p.x - radiusx;
    float right = p.x + radiusx;
    float below = p.y - radiusy;
    float above = p.y + radiusy;
    float e = texture(depthtex, p).x;
    float cross = factor(e, texture(depthtex, vec2(left, p.y)).x, texture(depthtex, vec2(right, p.y)).x,
                         texture(depthtex, vec2(p.x, below)).x, texture(depthtex, vec2(p.x, above)).x);
    float diagonal = factor(e, texture(depthtex, vec2(left, below)).x, texture(depthtex, vec2(right, below)).x,
                            texture(depthtex, vec2(right, above)).x, texture(depthtex, vec2(left, above)).x);
    vec4 first = floor(texture(colortex, p) * cross * 255.0 + 0.5) / 255.0;
    fragColour = first * diagonal;
}
)";

// Squared, slightly warmed colour pulled towards grey, tinted by brightness; blended in by fade.
const char* const sepiaProgramText = R"(precision highp float;
precision highp sampler2D;
uniform sampler2D tex;
uniform float fade;
in vec2 p;
layout(location = 0) out vec4 fragColour;
const vec3 shade = vec3(1.0, 1.2, 3.5);
const vec3 pier = vec3(-0.1, 0.0, 0.1);
void main()
{
    vec3 col = texture(tex, p).rgb;
    float bw = (col.r + col.g + col.b) * 0.333;
    vec3 col2 = (col + pier) * (col + pier);
    col2 = col2 + (vec3(bw) - col2) * 0.334;
    fragColour = vec4(col + (col2 * bw * shade - col) * fade, 1.0);
}
)";

// Presenting: the picture's own coordinates and, for the multiplied image, the view's upright ones
// through that image's scales.
const char* const presentVertexText = R"(precision highp float;
layout(location = 0) in vec4 position;
layout(location = 3) in vec4 texCoord0;
uniform mat4 modelViewProj;
uniform mat2 textureMatrix;
uniform mat2 imageMatrix;
out vec2 p;
out vec2 q;
void main()
{
    gl_Position = modelViewProj * position;
    p = textureMatrix * texCoord0.xy;
    q = imageMatrix * vec2(texCoord0.x, 1.0 - texCoord0.y);
}
)";

// Each step rounds to the frame buffer's eight bits, as it did when the steps were drawn one over
// the other: the picture, then the image multiplied over it (a multiplying overlay), with the alpha
// filled to 1 in between when asked.
const char* const presentHead = R"(precision highp float;
precision highp sampler2D;
uniform sampler2D picture;
uniform float brightness;
uniform bool alphaFill;
in vec2 p;
in vec2 q;
layout(location = 0) out vec4 fragColour;
vec4 eightBits(vec4 c)
{
    return floor(clamp(c, 0.0, 1.0) * 255.0 + 0.5) / 255.0;
}
void main()
{
    vec4 c = eightBits(texture(picture, p) * brightness);
    if (alphaFill) c.a = 1.0;
)";
const char* const presentImageLines = R"(    c = eightBits(c * eightBits(texture(image, q)));
)";
const char* const presentTail = R"(    fragColour = c;
}
)";

std::string edgeCrossText() {
    return std::string(edgeProgramHead) + edgeCrossNeighbours + edgeProgramTail;
}

std::string edgeDiagonalText() {
    return std::string(edgeProgramHead) + edgeDiagonalNeighbours + edgeProgramTail;
}

std::string presentText(bool withImage) {
    return withImage ? std::string("uniform highp sampler2D image;\n") + presentHead + presentImageLines +
                           presentTail
                     : std::string(presentHead) + presentTail;
}

// The texture units the passes sample from: the picture on 0, the depth (or the image) on 1.
constexpr GLint kColourUnit = 0;
constexpr GLint kDepthUnit = 1;

// Links a pass from the shared vertex stage and its fragment text.
uint32_t loadPass(const char* vertex, const char* fragment, int32_t* modelViewProj, int32_t* textureMatrix) {
    const uint32_t program = linkProgram(vertex, fragment, "treskLoadPS");
    *modelViewProj = program ? glGetUniformLocation(program, "modelViewProj") : -1;
    *textureMatrix = program ? glGetUniformLocation(program, "textureMatrix") : -1;
    return program;
}

EdgeProgram loadEdgeProgram(const char* fragment) {
    EdgeProgram f{};
    f.glName = loadPass(screenVertexText, fragment, &f.modelViewProj, &f.textureMatrix);
    if (!f.glName) return f;
    f.depthtex = glGetUniformLocation(f.glName, "depthtex");
    f.colortex = glGetUniformLocation(f.glName, "colortex");
    f.radiusx = glGetUniformLocation(f.glName, "radiusx");
    f.radiusy = glGetUniformLocation(f.glName, "radiusy");
    f.bias = glGetUniformLocation(f.glName, "bias");
    f.scale = glGetUniformLocation(f.glName, "scale");
    glUseProgram(f.glName);
    glUniform1i(f.colortex, kColourUnit);
    glUniform1i(f.depthtex, kDepthUnit);
    glUseProgram(0);
    return f;
}

PresentProgram loadPresentProgram(bool withImage) {
    PresentProgram f{};
    const std::string fragment = presentText(withImage);
    f.glName = loadPass(presentVertexText, fragment.c_str(), &f.modelViewProj, &f.textureMatrix);
    if (!f.glName) return f;
    f.imageMatrix = glGetUniformLocation(f.glName, "imageMatrix");
    f.picture = glGetUniformLocation(f.glName, "picture");
    f.image = glGetUniformLocation(f.glName, "image");
    f.brightness = glGetUniformLocation(f.glName, "brightness");
    f.alphaFill = glGetUniformLocation(f.glName, "alphaFill");
    glUseProgram(f.glName);
    glUniform1i(f.picture, kColourUnit);
    if (f.image >= 0) glUniform1i(f.image, kDepthUnit);
    glUseProgram(0);
    return f;
}

// Makes program the pass the draws run, with its vertex stage's matrices: the modelview-projection
// and the 2 x 2 of texture matrix 0.
void setPassMatrices(uint32_t program, int32_t modelViewProj, int32_t textureMatrixLocation) {
    float product[16];
    multiplyMatrices(topMatrix(projectionMatrix), topMatrix(modelviewMatrix), product);
    const float* texture = topMatrix(textureMatrix[0]);
    const float scale[4] = {texture[0], texture[1], texture[4], texture[5]};
    passProgram = program;
    glUseProgram(program);
    glUniformMatrix4fv(modelViewProj, 1, GL_FALSE, product);
    glUniformMatrix2fv(textureMatrixLocation, 1, GL_FALSE, scale);
}

void bindEdgePass(const EdgeProgram& program, const Texture* colour, float radiusx, float radiusy, float bias,
                  float scale) {
    setPassMatrices(program.glName, program.modelViewProj, program.textureMatrix);
    glUniform1f(program.radiusx, radiusx);
    glUniform1f(program.radiusy, radiusy);
    glUniform1f(program.bias, bias);
    glUniform1f(program.scale, scale);
    bindUnitTexture(kDepthUnit, depthTexture.glName);
    bindUnitTexture(kColourUnit, colour->glName);
}

// True when the view the edge result goes to has the size of screen copy A's used area, as when a
// scene draws into the copy: the second pass would then read the first's picture back texel for
// texel.
bool edgePassesShareTheirView(const Texture* target) {
    const Texture* a = screenCopyA;
    const int32_t width = static_cast<int32_t>(static_cast<float>(a->width) * a->scaleS);
    const int32_t height = static_cast<int32_t>(static_cast<float>(a->height) * a->scaleT);
    if (target) {
        return static_cast<int32_t>(static_cast<float>(target->width) * target->scaleS) == width &&
               static_cast<int32_t>(static_cast<float>(target->height) * target->scaleT) == height;
    }
    const ViewportRect band = letterboxViewport(screenWidth, screenHeight, viewportFraction);
    return band.width == width && band.height == height;
}

// A and its spare trade their GL textures and framebuffers: what was drawn into the spare is now
// screen copy A's picture, with the scene's depth still attached.
void swapWithSpare(Texture* a) {
    Texture* spare = screenCopySpare;
    std::swap(a->glName, spare->glName);
    std::swap(a->framebuffer, spare->framebuffer);
    std::swap(a->colourFramebuffer, spare->colourFramebuffer);
}

// The start of a pass that reads screen copy A and writes its spare: the matrices saved, the state
// reset for 2D drawing into the spare's colour alone (the depth the pass may read stays unwritten).
void beginSparePass() {
    pushMatrix(projectionMatrix);
    pushMatrix(modelviewMatrix);
    beginScene(nullptr);
    currentRenderTarget = screenCopySpare;
    renderState.targetWithoutDepth = true;
    beginOverlay(RF_NO_DEPTH_TEST);
}

void endPass(Texture* restoredTarget) {
    renderState.targetWithoutDepth = false;
    currentRenderTarget = restoredTarget;
    popMatrix(projectionMatrix);
    popMatrix(modelviewMatrix);
}
} // namespace

void initShaders() {
#ifndef __EMSCRIPTEN__
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major < 3 || (major == 3 && minor < 3)) fatalError("Your GPU does not support GLSL 3.30");
#endif
    prepareShowPrograms();
}

void setUpPostProcessing(const Texture*) {
    edgeCrossProgram = loadEdgeProgram(edgeCrossText().c_str());
    edgeDiagonalProgram = loadEdgeProgram(edgeDiagonalText().c_str());
    edgeBothPassesProgram = loadEdgeProgram(edgeBothPassesText);
    presentProgram = loadPresentProgram(false);
    presentImageProgram = loadPresentProgram(true);
}

std::vector<ShaderSource> screenPassSources() {
    return {{"edge cross", screenVertexText, edgeCrossText()},
            {"edge diagonal", screenVertexText, edgeDiagonalText()},
            {"edge both passes", screenVertexText, edgeBothPassesText},
            {"sepia", screenVertexText, sepiaProgramText},
            {"present", presentVertexText, presentText(false)},
            {"present with image", presentVertexText, presentText(true)}};
}

void setUpSepia() {
    sepiaProgram.glName = loadPass(screenVertexText, sepiaProgramText, &sepiaProgram.modelViewProj,
                                   &sepiaProgram.textureMatrix);
    if (!sepiaProgram.glName) return;
    sepiaProgram.tex = glGetUniformLocation(sepiaProgram.glName, "tex");
    sepiaProgram.fade = glGetUniformLocation(sepiaProgram.glName, "fade");
    glUseProgram(sepiaProgram.glName);
    glUniform1i(sepiaProgram.tex, kColourUnit);
    glUseProgram(0);
}

void edgePostProcess(float bias, float scale) {
    Texture* a = screenCopyA;
    // Outlines keep their share of the picture when the copies are larger than the show's own.
    float detailX = 1.0f, detailY = 1.0f;
    screenCopyDetail(&detailX, &detailY);
    const float radiusx = detailX * a->scaleS / a->width;
    const float radiusy = detailY * a->scaleT / a->height;
    Texture* saved = currentRenderTarget;
    // The picture into copy A when it was drawn elsewhere; binding it loads the copy's scales into
    // texture matrix 0, which maps the pass's coordinates onto its used area.
    copyScreenToTexture(a);

    if (saved == a && edgePassesShareTheirView(saved)) {
        // Every pixel of the result lies on one texel of the copy: both passes in one go into the
        // spare, which then becomes screen copy A.
        beginSparePass();
        bindEdgePass(edgeBothPassesProgram, a, radiusx, radiusy, bias, scale);
        drawFullScreenQuad();
        unbindScreenPass();
        endPass(saved);
        swapWithSpare(a);
        return;
    }
    // The cross pass into the spare at the copy's size, then the diagonal pass from the spare into
    // the view the picture came from.
    beginSparePass();
    bindEdgePass(edgeCrossProgram, a, radiusx, radiusy, bias, scale);
    drawFullScreenQuad();
    unbindScreenPass();
    renderState.targetWithoutDepth = saved != nullptr;
    currentRenderTarget = saved;
    beginOverlay(RF_NO_DEPTH_TEST);
    bindEdgeSecondPass(screenCopySpare, 1.0f, bias, scale);
    drawFullScreenQuad();
    unbindScreenPass();
    endPass(saved);
}

void bindEdgeSecondPass(const Texture* colourTexture, float radius, float bias, float scale) {
    // Outlines keep their share of the picture when the copies are larger than the show's own.
    float detailX = 1.0f, detailY = 1.0f;
    screenCopyDetail(&detailX, &detailY);
    bindEdgePass(edgeDiagonalProgram, colourTexture,
                 detailX * radius * colourTexture->scaleS / colourTexture->width,
                 detailY * radius * colourTexture->scaleT / colourTexture->height, bias, scale);
}

void unbindScreenPass() {
    passProgram = 0;
    glUseProgram(0);
    bindUnitTexture(kDepthUnit, 0);
    enableTextureUnit(kDepthUnit, false);
    selectTextureUnit(kColourUnit);
    enableTextureUnit(kColourUnit, false);
}

void sepiaPostProcess(float fade) {
    Texture* a = screenCopyA;
    Texture* saved = currentRenderTarget;
    copyScreenToTexture(a);
    beginSparePass();
    setPassMatrices(sepiaProgram.glName, sepiaProgram.modelViewProj, sepiaProgram.textureMatrix);
    glUniform1f(sepiaProgram.fade, fade);
    bindUnitTexture(kColourUnit, a->glName);
    drawFullScreenQuad();
    unbindScreenPass();
    endPass(saved);
    swapWithSpare(a);
}

void presentPicture(const Texture* picture, float brightness, bool alphaFill, const Texture* image) {
    // The view's corners half as large again, with coordinates extended to match, as the overlays
    // draw: the picture's 0..1 lands exactly on the view.
    static constexpr float kCorners[4][2] = {{-1.5f, -1.5f}, {1.5f, -1.5f}, {1.5f, 1.5f}, {-1.5f, 1.5f}};
    static constexpr float kTexCoords[4][2] = {
        {-0.25f, -0.25f}, {1.25f, -0.25f}, {1.25f, 1.25f}, {-0.25f, 1.25f}};
    const PresentProgram& program = image ? presentImageProgram : presentProgram;
    pushState();
    beginOverlay(0);
    bindTexture(picture, RF_CLAMP);
    if (image) {
        bindUnitTexture(kDepthUnit, image->glName);
        setTextureParameters(RF_CLAMP | image->flags);
        selectTextureUnit(kColourUnit);
    }
    setPassMatrices(program.glName, program.modelViewProj, program.textureMatrix);
    const float imageScale[4] = {image ? image->scaleS : 1.0f, 0.0f, 0.0f, image ? image->scaleT : 1.0f};
    glUniformMatrix2fv(program.imageMatrix, 1, GL_FALSE, imageScale);
    glUniform1f(program.brightness, brightness);
    glUniform1i(program.alphaFill, alphaFill ? 1 : 0);
    drawVertices(Primitive::Quads,
                 VertexInput{&kCorners[0][0], 2, nullptr, nullptr, 0, &kTexCoords[0][0], 2, nullptr, 4});
    passProgram = 0;
    glUseProgram(0);
    if (image) bindUnitTexture(kDepthUnit, 0);
    popState();
}
