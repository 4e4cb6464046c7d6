// GLSL programs run through the driver, the depth copy, and the edge and sepia passes.
#include "render/shaders.h"

#include <string>

#include "assets/texture.h"
#include "platform/errors.h"
#include "platform/gl.h"
#include "render/letterbox.h"
#include "render/render_flags.h"
#include "render/texture_binding.h"
#include "shell/app.h"

uint32_t shaderContext = 0;
TransformVertexProgram transformVertexProgram = {0, -1, -1, -1};
ScreenVertexProgram edgeVertexProgram = {0, -1, -1, -1};
EdgeProgram edgeCrossProgram = {0, -1, -1, -1, -1, -1, -1};
EdgeProgram edgeDiagonalProgram = {0, -1, -1, -1, -1, -1, -1};
EdgeProgram edgeBothPassesProgram = {0, -1, -1, -1, -1, -1, -1};
ScreenVertexProgram sepiaVertexProgram = {0, -1, -1, -1};
SepiaProgram sepiaProgram = {0, -1, -1};
DepthTexture depthTexture = {0, 0, 0};

namespace {

// Version 1.20 keeps to the fixed-function inputs and the gl_TexCoord varyings, which separate
// stages match by name.

// Full-screen passes: the texture matrix's 2 x 2 part maps the quad's 0..1 onto the copied area.
const char* const screenVertexProgramText = R"(#version 120
uniform mat4 modelView;
uniform mat4 modelViewProj;
uniform mat2 textureMatrix;
void main()
{
    gl_Position = modelViewProj * gl_Vertex;
    gl_TexCoord[0] = vec4(textureMatrix * gl_MultiTexCoord0.xy, 0.0, 1.0);
}
)";

// Eye-space and object-space normals for lighting in the fragment stage.
const char* const transformVertexProgramText = R"(#version 120
uniform mat4 modelViewProj;
uniform mat2 textureMatrix;
uniform mat4 modelViewIT;
void main()
{
    vec4 normal = vec4(gl_Normal, 1.0);
    gl_Position = modelViewProj * gl_Vertex;
    gl_TexCoord[0] = vec4(textureMatrix * gl_MultiTexCoord0.xy, 0.0, 1.0);
    gl_FrontColor = gl_Color;
    gl_TexCoord[1] = vec4(normalize((modelViewIT * normal).xyz), 1.0);
    gl_TexCoord[2] = vec4(normal.xyz, 1.0);
}
)";

// The edge pass: the depth differences between a texel and four neighbours (a to d, read by the
// caller's lines) darken the picture down to a third where the depth jumps.
const char* const edgeProgramHead = R"(#version 120
uniform sampler2D depthtex;
uniform sampler2D colortex;
uniform float radiusx;
uniform float radiusy;
uniform float bias;
uniform float scale;
void main()
{
    vec2 p = gl_TexCoord[0].xy;
)";
const char* const edgeProgramTail = R"(    float e = texture2D(depthtex, p).x;
    vec4 col = texture2D(colortex, p);
    float dif = 1.0 - (abs(e - a) + abs(e - b) + abs(e - c) + abs(e - d) + bias) * scale;
    dif = clamp(dif, 0.0, 1.0) * 0.666 + 0.333;
    gl_FragColor = col * dif;
}
)";

// The four horizontal and vertical neighbours.
const char* const edgeCrossNeighbours = R"(    float a = texture2D(depthtex, vec2(p.x - radiusx, p.y)).x;
    float b = texture2D(depthtex, vec2(p.x + radiusx, p.y)).x;
    float c = texture2D(depthtex, vec2(p.x, p.y - radiusy)).x;
    float d = texture2D(depthtex, vec2(p.x, p.y + radiusy)).x;
)";

// The four diagonal neighbours.
const char* const edgeDiagonalNeighbours =
    R"(    float a = texture2D(depthtex, vec2(p.x - radiusx, p.y - radiusy)).x;
    float b = texture2D(depthtex, vec2(p.x + radiusx, p.y - radiusy)).x;
    float c = texture2D(depthtex, vec2(p.x + radiusx, p.y + radiusy)).x;
    float d = texture2D(depthtex, vec2(p.x - radiusx, p.y + radiusy)).x;
)";

// Both edge passes in one: the cross and the diagonal factors from one depth neighbourhood. The
// colour is rounded to eight bits after the cross factor, as the first pass's picture was when the
// second read it back, so that the result is the two passes' own.
const char* const edgeBothPassesText = R"(#version 120
uniform sampler2D depthtex;
uniform sampler2D colortex;
uniform float radiusx;
uniform float radiusy;
uniform float bias;
uniform float scale;
float factor(float e, float a, float b, float c, float d)
{
    float dif = 1.0 - (abs(e - a) + abs(e - b) + abs(e - c) + abs(e - d) + bias) * scale;
    return clamp(dif, 0.0, 1.0) * 0.666 + 0.333;
}
void main()
{
    vec2 p = gl_TexCoord[0].xy;
    float left = p.x - radiusx;
    float right = p.x + radiusx;
    float below = p.y - radiusy;
    float above = p.y + radiusy;
    float e = texture2D(depthtex, p).x;
    float cross = factor(e, texture2D(depthtex, vec2(left, p.y)).x, texture2D(depthtex, vec2(right, p.y)).x,
                         texture2D(depthtex, vec2(p.x, below)).x, texture2D(depthtex, vec2(p.x, above)).x);
    float diagonal = factor(e, texture2D(depthtex, vec2(left, below)).x, texture2D(depthtex, vec2(right, below)).x,
                            texture2D(depthtex, vec2(right, above)).x, texture2D(depthtex, vec2(left, above)).x);
    vec4 first = floor(texture2D(colortex, p) * cross * 255.0 + 0.5) / 255.0;
    gl_FragColor = first * diagonal;
}
)";

// Squared, slightly warmed colour pulled towards grey, tinted by brightness; blended in by fade.
const char* const sepiaProgramText = R"(#version 120
uniform sampler2D tex;
uniform float fade;
const vec3 shade = vec3(1.0, 1.2, 3.5);
const vec3 pier = vec3(-0.1, 0.0, 0.1);
void main()
{
    vec3 col = texture2D(tex, gl_TexCoord[0].xy).rgb;
    float bw = (col.r + col.g + col.b) * 0.333;
    vec3 col2 = (col + pier) * (col + pier);
    col2 = col2 + (vec3(bw) - col2) * 0.334;
    gl_FragColor = vec4(col + (col2 * bw * shade - col) * fade, 1.0);
}
)";

// The texture units the passes sample from: the picture on 0, the depth copy on 1.
constexpr GLint kColourUnit = 0;
constexpr GLint kDepthUnit = 1;

uint32_t loadProgram(GLenum stage, const char* source, const char* tag) {
    GLuint program = glCreateShaderProgramv(stage, 1, &source);
    if (program == 0) {
        fatalErrorf("error loading GLSL: %s : %s", source,
                    reinterpret_cast<const char*>(gluErrorString(glGetError())));
        return 0;
    }
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        // The program's log carries the compiler's listing followed by the linker's.
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<size_t>(length) + 1, '\0');
        glGetProgramInfoLog(program, length + 1, nullptr, log.data());
        fatalErrorf("%s", log.c_str());
        fatalErrorf("%s: %s", tag, "The program could not be compiled or linked.");
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

ScreenVertexProgram loadScreenVertexProgram() {
    ScreenVertexProgram v;
    v.glName = loadVertexProgram(screenVertexProgramText);
    v.modelView = glGetUniformLocation(v.glName, "modelView");
    v.modelViewProj = glGetUniformLocation(v.glName, "modelViewProj");
    v.textureMatrix = glGetUniformLocation(v.glName, "textureMatrix");
    return v;
}

// Start-up only: the text is put together on the heap.
EdgeProgram loadEdgeProgram(const char* source) {
    EdgeProgram f;
    f.glName = loadFragmentProgram(source);
    f.depthtex = glGetUniformLocation(f.glName, "depthtex");
    f.colortex = glGetUniformLocation(f.glName, "colortex");
    f.radiusx = glGetUniformLocation(f.glName, "radiusx");
    f.radiusy = glGetUniformLocation(f.glName, "radiusy");
    f.bias = glGetUniformLocation(f.glName, "bias");
    f.scale = glGetUniformLocation(f.glName, "scale");
    if (f.glName) {
        glProgramUniform1i(f.glName, f.colortex, kColourUnit);
        glProgramUniform1i(f.glName, f.depthtex, kDepthUnit);
    }
    return f;
}

// c = a x b for column-major 4 x 4 matrices.
void multiplyMatrices(const GLfloat* a, const GLfloat* b, GLfloat* c) {
    for (int column = 0; column < 4; column++) {
        for (int row = 0; row < 4; row++) {
            GLfloat sum = 0.0f;
            for (int k = 0; k < 4; k++)
                sum += a[k * 4 + row] * b[column * 4 + k];
            c[column * 4 + row] = sum;
        }
    }
}

// Hands the current matrices to the vertex stage and puts both stages in the pipeline. The
// fragment stage's parameters are the caller's.
void bindScreenPass(const ScreenVertexProgram& vertex, GLuint fragment) {
    GLfloat modelView[16];
    GLfloat projection[16];
    GLfloat texture[16];
    GLfloat modelViewProj[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_TEXTURE_MATRIX, texture);
    multiplyMatrices(projection, modelView, modelViewProj);
    // The upper-left 2 x 2 of the texture matrix: scale and rotation, no translation.
    const GLfloat textureMatrix[4] = {texture[0], texture[1], texture[4], texture[5]};
    glProgramUniformMatrix4fv(vertex.glName, vertex.modelView, 1, GL_FALSE, modelView);
    glProgramUniformMatrix4fv(vertex.glName, vertex.modelViewProj, 1, GL_FALSE, modelViewProj);
    glProgramUniformMatrix2fv(vertex.glName, vertex.textureMatrix, 1, GL_FALSE, textureMatrix);

    glUseProgram(0);
    glBindProgramPipeline(shaderContext);
    glUseProgramStages(shaderContext, GL_VERTEX_SHADER_BIT, vertex.glName);
    glUseProgramStages(shaderContext, GL_FRAGMENT_SHADER_BIT, fragment);
}

void bindTextureToUnit(GLint unit, GLuint name) {
    activeTextureARB(GL_TEXTURE0_ARB + unit);
    glBindTexture(GL_TEXTURE_2D, name);
}

void bindEdgePass(const EdgeProgram& program, const Texture* colour, float radiusx, float radiusy, float bias,
                  float scale) {
    glProgramUniform1f(program.glName, program.radiusx, radiusx);
    glProgramUniform1f(program.glName, program.radiusy, radiusy);
    glProgramUniform1f(program.glName, program.bias, bias);
    glProgramUniform1f(program.glName, program.scale, scale);
    bindScreenPass(edgeVertexProgram, program.glName);
    bindTextureToUnit(kDepthUnit, depthTexture.glName);
    bindTextureToUnit(kColourUnit, colour->glName);
}

// Saves the render target and both matrices around a pass that copies the picture into copy,
// clears the view and draws the filtered picture back. Returns the saved render target.
Texture* beginPostProcess(const Texture* copy) {
    Texture* saved = currentRenderTarget;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    copyScreenToTexture(copy);
    return saved;
}

// True when the view the edge result goes to has the size of screen copy A's used area, as when a
// scene draws into the copy's corner: the second pass would then read the first's picture back
// texel for texel.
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

void endPostProcess() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

} // namespace

void initShaders() {
    if (!hasExtension("GL_ARB_fragment_program") && !hasExtension("GL_NV_fragment_program")) {
        fatalError("Your GPU does not support GL_ARB_fragment_program/GL_NV_fragment_program");
    }
    if (!hasExtension("GL_ARB_vertex_program") && !hasExtension("GL_NV_vertex_program")) {
        fatalError("Your GPU does not support GL_ARB_vertex_program/GL_NV_vertex_program");
    }
    // The programs are GLSL stages, each linked on its own and paired in a pipeline.
    if (!hasExtension("GL_ARB_shading_language_100")) {
        fatalError("Your GPU does not support GL_ARB_shading_language_100");
    }
    if (!hasExtension("GL_ARB_separate_shader_objects")) {
        fatalError("Your GPU does not support GL_ARB_separate_shader_objects");
    }
    glGenProgramPipelines(1, &shaderContext);

    transformVertexProgram.glName = loadVertexProgram(transformVertexProgramText);
    transformVertexProgram.modelViewProj =
        glGetUniformLocation(transformVertexProgram.glName, "modelViewProj");
    transformVertexProgram.textureMatrix =
        glGetUniformLocation(transformVertexProgram.glName, "textureMatrix");
    transformVertexProgram.modelViewIT = glGetUniformLocation(transformVertexProgram.glName, "modelViewIT");
}

uint32_t loadVertexProgram(const char* source) {
    return loadProgram(GL_VERTEX_SHADER, source, "treskLoadVS");
}

uint32_t loadFragmentProgram(const char* source) {
    return loadProgram(GL_FRAGMENT_SHADER, source, "treskLoadPS");
}

void setUpPostProcessing(const Texture* colourTarget) {
    edgeVertexProgram = loadScreenVertexProgram();
    edgeCrossProgram =
        loadEdgeProgram((std::string(edgeProgramHead) + edgeCrossNeighbours + edgeProgramTail).c_str());
    edgeDiagonalProgram =
        loadEdgeProgram((std::string(edgeProgramHead) + edgeDiagonalNeighbours + edgeProgramTail).c_str());
    edgeBothPassesProgram = loadEdgeProgram(edgeBothPassesText);

    depthTexture.width = colourTarget->width;
    depthTexture.height = colourTarget->height;
    glGenTextures(1, &depthTexture.glName);
    glBindTexture(GL_TEXTURE_2D, depthTexture.glName);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, depthTexture.width, depthTexture.height, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    // Read back as plain luminance: the stored depth, with no shadow comparison.
    glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE, GL_LUMINANCE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, white);
}

void setUpSepia() {
    sepiaVertexProgram = loadScreenVertexProgram();
    sepiaProgram.glName = loadFragmentProgram(sepiaProgramText);
    sepiaProgram.tex = glGetUniformLocation(sepiaProgram.glName, "tex");
    sepiaProgram.fade = glGetUniformLocation(sepiaProgram.glName, "fade");
    if (sepiaProgram.glName) glProgramUniform1i(sepiaProgram.glName, sepiaProgram.tex, kColourUnit);
}

void edgePostProcess(float bias, float scale) {
    Texture* a = screenCopyA;
    // Outlines keep their share of the picture when the copies are larger than the show's own.
    float detailX = 1.0f, detailY = 1.0f;
    screenCopyDetail(&detailX, &detailY);
    const float radiusx = detailX * a->scaleS / a->width;
    const float radiusy = detailY * a->scaleT / a->height;
    Texture* saved = currentRenderTarget;
    // The picture into copy A and the depth into a copy of its own; then plain state for the passes.
    beginPostProcess(a);
    glBindTexture(GL_TEXTURE_2D, depthTexture.glName);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, depthTexture.width, depthTexture.height);
    beginScene(nullptr);
    if (edgePassesShareTheirView(saved)) {
        // Every pixel of the result lies on one texel of the copies: both passes in one go, with
        // no clear (the pass covers the view) and no copy in between.
        currentRenderTarget = saved;
        beginOverlay(RF_NO_DEPTH_TEST);
        bindEdgePass(edgeBothPassesProgram, a, radiusx, radiusy, bias, scale);
        drawFullScreenQuad();
        unbindScreenPass();
        endPostProcess();
        return;
    }
    glClear(GL_COLOR_BUFFER_BIT);
    // First pass at the size of the copy, so that the second reads it back texel for texel.
    currentRenderTarget = a;
    beginOverlay(RF_NO_DEPTH_TEST);
    bindEdgePass(edgeCrossProgram, a, radiusx, radiusy, bias, scale);
    drawFullScreenQuad();
    unbindScreenPass();
    copyScreenToTexture(a);

    currentRenderTarget = saved;
    beginOverlay(RF_NO_DEPTH_TEST);
    bindEdgeSecondPass(a, 1.0f, bias, scale);
    drawFullScreenQuad();
    unbindScreenPass();
    endPostProcess();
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
    glBindProgramPipeline(0);
    activeTextureARB(GL_TEXTURE0_ARB + kDepthUnit);
    glDisable(GL_TEXTURE_2D);
    activeTextureARB(GL_TEXTURE0_ARB + kColourUnit);
    glDisable(GL_TEXTURE_2D);
}

void sepiaPostProcess(float fade) {
    Texture* b = screenCopyB;
    Texture* saved = beginPostProcess(b);
    beginScene(nullptr);
    glClear(GL_COLOR_BUFFER_BIT);
    currentRenderTarget = saved;
    beginOverlay(RF_NO_DEPTH_TEST);
    glProgramUniform1f(sepiaProgram.glName, sepiaProgram.fade, fade);
    bindScreenPass(sepiaVertexProgram, sepiaProgram.glName);
    bindTextureToUnit(kColourUnit, b->glName);
    drawFullScreenQuad();
    unbindScreenPass();
    endPostProcess();
}
