// Shader programs and post-processing passes, checked by the pixels they leave on a real context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assets/texture.h"
#include "gl_probe.h"
#include "gl_test_context.h"
#include "message_box_recorder.h"
#include "platform/gl.h"
#include "render/render_flags.h"
#include "render/shaders.h"
#include "render/texture_binding.h"
#include "shell/app.h"

namespace {

// The screen copies are exactly the window's size, so every pass maps pixel to texel.
constexpr int kWidth = 64;
constexpr int kHeight = 32;

// Frame-buffer level of a 0..1 value.
int level(double v) {
    return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 255.0));
}

// One pass's factor as the picture should be darkened: clamp(1 - (sum + bias) * scale) * 0.666 + 0.333.
double edgeFactor(double depthSum, double bias, double scale) {
    return std::fmin(std::fmax(1.0 - (depthSum + bias) * scale, 0.0), 1.0) * 0.666 + 0.333;
}

// A colour level after the cross pass and the diagonal pass, each written to 8 bits.
int afterBothPasses(int colour, double crossFactor, double diagonalFactor) {
    return level(level(colour / 255.0 * crossFactor) / 255.0 * diagonalFactor);
}

// Draws a picture in the window: the left columns [0, split) at depth leftDepth, the rest at
// rightDepth, all in one colour.
void drawDepthStep(int split, double leftDepth, double rightDepth, float r, float g, float b, float a) {
    currentRenderTarget = nullptr;
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, 0, kHeight, -1, 1); // window z = (1 - z) / 2 ... depth = (-z + 1) / 2
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glColor4f(r, g, b, a);
    auto quad = [](float x0, float x1, double depth) {
        // glOrtho with near -1 and far 1 maps eye z to depth (1 - z) / 2.
        const float z = static_cast<float>(1.0 - 2.0 * depth);
        drawRectangle(x0, 0, x1, kHeight, z);
    };
    quad(0, static_cast<float>(split), leftDepth);
    quad(static_cast<float>(split), kWidth, rightDepth);
    glDepthFunc(GL_LESS);
    glColor4f(1, 1, 1, 1);
}

void drawFlatColour(float r, float g, float b, float a) {
    drawDepthStep(kWidth, 0.5, 0.5, r, g, b, a);
}

struct ShaderPasses : testing::Test {
    static void SetUpTestSuite() {
        openTestGlContext(kWidth, kHeight);
        viewportFraction = 1.0f;
        initShaders();
        screenCopyA = makeBlankTexture(kWidth, kHeight, 1.0f, 1.0f, 1.0f, RF_NO_MIPMAPS);
        screenCopyB = makeBlankTexture(kWidth, kHeight, 1.0f, 1.0f, 1.0f, RF_NO_MIPMAPS);
        setUpPostProcessing(screenCopyA);
        setUpSepia();
    }
};

} // namespace

TEST_F(ShaderPasses, ProgramsAreLoadedWithTheirParameters) {
    EXPECT_NE(shaderContext, 0u);
    EXPECT_NE(transformVertexProgram.glName, 0u);
    EXPECT_GE(transformVertexProgram.modelViewProj, 0);
    EXPECT_GE(transformVertexProgram.textureMatrix, 0);
    EXPECT_GE(transformVertexProgram.modelViewIT, 0);
    for (const ScreenVertexProgram* v : {&edgeVertexProgram, &sepiaVertexProgram}) {
        EXPECT_NE(v->glName, 0u);
        EXPECT_GE(v->modelViewProj, 0);
        EXPECT_GE(v->textureMatrix, 0);
    }
    for (const EdgeProgram* f : {&edgeCrossProgram, &edgeDiagonalProgram}) {
        EXPECT_NE(f->glName, 0u);
        for (int32_t location : {f->depthtex, f->colortex, f->radiusx, f->radiusy, f->bias, f->scale}) {
            EXPECT_GE(location, 0);
        }
    }
    EXPECT_GE(sepiaProgram.tex, 0);
    EXPECT_GE(sepiaProgram.fade, 0);
    EXPECT_EQ(depthTexture.width, kWidth);
    EXPECT_EQ(depthTexture.height, kHeight);
    GLint format = 0;
    glBindTexture(GL_TEXTURE_2D, depthTexture.glName);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_DEPTH_SIZE, &format);
    EXPECT_GT(format, 0) << "the depth copy must be a depth texture";
}

TEST_F(ShaderPasses, FlatDepthKeepsNearlyAllTheColour) {
    drawFlatColour(200 / 255.0f, 100 / 255.0f, 30 / 255.0f, 1.0f);
    edgePostProcess(0.0f, 512.0f);
    const double keep = edgeFactor(0.0, 0.0, 512.0);
    EXPECT_NEAR(keep, 0.999, 1e-9);
    for (auto [x, y] : {std::pair{0, 0}, {kWidth / 2, kHeight / 2}, {kWidth - 1, kHeight - 1}}) {
        Rgba p = readPixel(x, y);
        EXPECT_NEAR(p[0], afterBothPasses(200, keep, keep), 1) << x << "," << y;
        EXPECT_NEAR(p[1], afterBothPasses(100, keep, keep), 1);
        EXPECT_NEAR(p[2], afterBothPasses(30, keep, keep), 1);
    }
}

TEST_F(ShaderPasses, DepthStepDarkensBothSidesOfTheEdgeOnly) {
    // scale 4 makes a step of exactly 1/scale = 0.25: the darkest factor already.
    struct Case {
        double nearDepth, farDepth, scale;
    } cases[] = {{0.25, 0.5, 4.0}, {0.2, 0.9, 512.0}, {0.6, 0.1, 512.0}};
    for (const Case& c : cases) {
        drawDepthStep(32, c.nearDepth, c.farDepth, 1.0f, 1.0f, 1.0f, 1.0f);
        edgePostProcess(0.0f, static_cast<float>(c.scale));
        const int dark = afterBothPasses(255, 0.333, 0.333);
        const int keep = afterBothPasses(255, 0.999, 0.999);
        EXPECT_NEAR(dark, 28, 1);
        for (int y : {0, kHeight / 2, kHeight - 1}) {
            EXPECT_NEAR(readPixel(31, y)[0], dark, 1) << "left of the step, scale " << c.scale;
            EXPECT_NEAR(readPixel(32, y)[0], dark, 1) << "right of the step, scale " << c.scale;
            EXPECT_NEAR(readPixel(30, y)[0], keep, 1) << "two pixels away";
            EXPECT_NEAR(readPixel(33, y)[0], keep, 1) << "two pixels away";
        }
    }
}

TEST_F(ShaderPasses, StepBelowOneOverScaleDarkensPartly) {
    // Summed difference 0.001 with scale 512: cross factor (1 - 0.512) * 0.666 + 0.333, and the
    // diagonal pass sees the step twice: 1 - 1.024 clamps to 0.
    drawDepthStep(32, 0.5, 0.501, 1.0f, 1.0f, 1.0f, 1.0f);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    const double step = std::round(0.501 * 65535) / 65535 - std::round(0.5 * 65535) / 65535;
    edgePostProcess(0.0f, 512.0f);
    const int expected = afterBothPasses(255, edgeFactor(step, 0, 512), edgeFactor(2 * step, 0, 512));
    EXPECT_NEAR(readPixel(31, 10)[0], expected, 2) << "depth bits " << depthBits;
    EXPECT_GT(readPixel(31, 10)[0], afterBothPasses(255, 0.333, 0.333) + 20);
}

TEST_F(ShaderPasses, NegativeBiasIgnoresFaintDifferences) {
    struct Case {
        float bias;
        bool darkened;
    } cases[] = {{0.0f, true}, {-0.05f, false}};
    for (const Case& c : cases) {
        drawDepthStep(32, 0.5, 0.51, 1.0f, 1.0f, 1.0f, 1.0f);
        edgePostProcess(c.bias, 512.0f);
        const int edge = readPixel(31, 16)[0];
        const int flat = readPixel(10, 16)[0];
        EXPECT_NEAR(flat, afterBothPasses(255, 0.999, 0.999), 1);
        if (c.darkened) {
            EXPECT_NEAR(edge, afterBothPasses(255, 0.333, 0.333), 1);
        } else {
            EXPECT_EQ(edge, flat) << "bias " << c.bias;
        }
    }
}

TEST_F(ShaderPasses, OnePassGivesTheTwoPassesPictureOnAScenePicture) {
    // A picture like a scene's: overlapping rectangles of many colours and depths, with alpha.
    drawFlatColour(0.3f, 0.6f, 0.9f, 1.0f);
    // drawFlatColour left the projection in window pixels.
    glDepthFunc(GL_ALWAYS);
    uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int i = 0; i < 40; i++) {
        const int x = next(kWidth), y = next(kHeight);
        glColor4f(next(256) / 255.0f, next(256) / 255.0f, next(256) / 255.0f, next(256) / 255.0f);
        // Depth steps from the faint (a few thousandths) to the large.
        const float z = (i % 2 ? 0.002f * next(8) : 0.05f * next(20)) - 0.5f;
        drawRectangle(x, y, x + 1 + next(20), y + 1 + next(12), z);
    }
    glDepthFunc(GL_LESS);
    glColor4f(1, 1, 1, 1);

    std::vector<uint8_t> colour(kWidth * kHeight * 4);
    std::vector<float> depth(kWidth * kHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, colour.data());
    glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());

    const double bias = -0.0001, scale = 256.0;
    edgePostProcess(static_cast<float>(bias), static_cast<float>(scale));
    std::vector<uint8_t> result(kWidth * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, result.data());

    // The two passes as they were: the cross factor, eight bits, then the diagonal factor, with
    // neighbours clamped to the picture's edge.
    auto at = [&depth](int x, int y) {
        x = std::clamp(x, 0, kWidth - 1);
        y = std::clamp(y, 0, kHeight - 1);
        return static_cast<double>(depth[y * kWidth + x]);
    };
    int darkened = 0;
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            const double e = at(x, y);
            const double cross = std::fabs(e - at(x - 1, y)) + std::fabs(e - at(x + 1, y)) +
                                 std::fabs(e - at(x, y - 1)) + std::fabs(e - at(x, y + 1));
            const double diagonal = std::fabs(e - at(x - 1, y - 1)) + std::fabs(e - at(x + 1, y - 1)) +
                                    std::fabs(e - at(x + 1, y + 1)) + std::fabs(e - at(x - 1, y + 1));
            const double f1 = edgeFactor(cross, bias, scale), f2 = edgeFactor(diagonal, bias, scale);
            if (f1 < 0.9) darkened++;
            for (int c = 0; c < 4; c++) {
                const int index = (y * kWidth + x) * 4 + c;
                ASSERT_NEAR(result[index], afterBothPasses(colour[index], f1, f2), 1)
                    << "pixel " << x << "," << y << " channel " << c;
            }
        }
    }
    EXPECT_GT(darkened, 100) << "the picture has outlines to compare";
}

TEST_F(ShaderPasses, EdgePassLeavesTargetMatricesAndProgramsAsFound) {
    drawFlatColour(0.5f, 0.5f, 0.5f, 1.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    GLfloat projectionBefore[16], modelViewBefore[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projectionBefore);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelViewBefore);

    edgePostProcess(0.0f, 512.0f);

    GLfloat projectionAfter[16], modelViewAfter[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelViewAfter);
    for (int i = 0; i < 16; i++) {
        EXPECT_FLOAT_EQ(projectionAfter[i], projectionBefore[i]);
        EXPECT_FLOAT_EQ(modelViewAfter[i], modelViewBefore[i]);
    }
    EXPECT_EQ(currentRenderTarget, nullptr);
    GLint pipeline = -1, program = -1, matrixMode = 0;
    glGetIntegerv(GL_PROGRAM_PIPELINE_BINDING, &pipeline);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    EXPECT_EQ(pipeline, 0);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(matrixMode, GL_MODELVIEW);

    // Fixed-function drawing works again afterwards: a flat colour lands unchanged.
    glViewport(0, 0, kWidth, kHeight);
    beginOverlay(RF_NO_DEPTH_TEST);
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    drawFullScreenQuad();
    glColor4f(1, 1, 1, 1);
    Rgba p = readPixel(5, 5);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 255);
}

TEST_F(ShaderPasses, EdgePassRestoresAScreenCopyTarget) {
    // A scene that draws into screen copy C keeps it as its target across the pass.
    Texture* c = makeBlankTexture(kWidth, kHeight, 1.0f, 1.0f, 1.0f, RF_NO_MIPMAPS);
    drawFlatColour(0.5f, 0.5f, 0.5f, 1.0f);
    currentRenderTarget = c;
    edgePostProcess(0.0f, 512.0f);
    EXPECT_EQ(currentRenderTarget, c);
    currentRenderTarget = nullptr;
}

TEST_F(ShaderPasses, SecondPassComparesDiagonalNeighboursOnly) {
    // A horizontal line one pixel high at another depth: the cross pass sees it from the rows
    // above and below, the diagonal pass too; a single pixel at another depth is seen by the
    // diagonal pass from its four corners but by the cross pass from its four sides. Here the
    // diagonal pass alone runs over a copy with one deep pixel at (20, 10).
    drawFlatColour(1.0f, 1.0f, 1.0f, 1.0f);
    // drawFlatColour left the projection in window pixels.
    glDepthFunc(GL_ALWAYS);
    drawRectangle(20, 10, 21, 11, -0.8f);
    glDepthFunc(GL_LESS);
    glBindTexture(GL_TEXTURE_2D, depthTexture.glName);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kWidth, kHeight);
    copyScreenToTexture(screenCopyA);

    beginOverlay(RF_NO_DEPTH_TEST);
    bindEdgeSecondPass(screenCopyA, 1.0f, 0.0f, 512.0f);
    drawFullScreenQuad();
    unbindScreenPass();

    const int dark = level(0.333);
    EXPECT_NEAR(readPixel(20, 10)[0], dark, 1) << "the deep pixel itself";
    EXPECT_NEAR(readPixel(19, 9)[0], dark, 1) << "diagonal neighbour";
    EXPECT_NEAR(readPixel(21, 11)[0], dark, 1) << "diagonal neighbour";
    EXPECT_NEAR(readPixel(19, 10)[0], level(0.999), 1) << "side neighbour";
    EXPECT_NEAR(readPixel(20, 11)[0], level(0.999), 1) << "side neighbour";
}

TEST_F(ShaderPasses, SepiaTonesGreyAndWhiteAtFullFade) {
    struct Case {
        float input;
    } cases[] = {{0.5f}, {1.0f}};
    for (const Case& c : cases) {
        drawFlatColour(c.input, c.input, c.input, 1.0f);
        const double stored = readPixel(8, 8)[0] / 255.0;
        sepiaPostProcess(1.0f);
        // The toning of a grey level v: bw = 3v * 0.333, col2 = (v + pier)^2 pulled 0.334 to bw,
        // times bw and shade.
        const double bw = 3 * stored * 0.333;
        const double pier[3] = {-0.1, 0.0, 0.1};
        const double shade[3] = {1.0, 1.2, 3.5};
        Rgba p = readPixel(8, 8);
        const int got[3] = {p[0], p[1], p[2]};
        for (int i = 0; i < 3; i++) {
            double col2 = (stored + pier[i]) * (stored + pier[i]);
            col2 += (bw - col2) * 0.334;
            EXPECT_NEAR(got[i], level(col2 * bw * shade[i]), 1) << "input " << c.input << " channel " << i;
        }
        EXPECT_EQ(p[3], 255);
    }
    // The figures for exact mid grey and white.
    drawFlatColour(1.0f, 1.0f, 1.0f, 1.0f);
    sepiaPostProcess(1.0f);
    Rgba white = readPixel(3, 3);
    EXPECT_NEAR(white[0], level(0.8723), 1);
    EXPECT_EQ(white[1], 255);
    EXPECT_EQ(white[2], 255);
    drawFlatColour(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f);
    sepiaPostProcess(1.0f);
    Rgba grey = readPixel(3, 3);
    // 128/255 is the nearest level to 0.5; the figures for 0.5 are 0.1366, 0.1998, 0.7108, and
    // the slope of the toning at mid grey moves them by up to 2 levels.
    EXPECT_NEAR(grey[0], level(0.1366), 1);
    EXPECT_NEAR(grey[1], level(0.1998), 1);
    EXPECT_NEAR(grey[2], level(0.7108), 2);
}

TEST_F(ShaderPasses, SepiaAtZeroFadeKeepsColourAndMakesAlphaOpaque) {
    drawFlatColour(200 / 255.0f, 100 / 255.0f, 30 / 255.0f, 0.25f);
    sepiaPostProcess(0.0f);
    Rgba p = readPixel(40, 20);
    EXPECT_NEAR(p[0], 200, 1);
    EXPECT_NEAR(p[1], 100, 1);
    EXPECT_NEAR(p[2], 30, 1);
    EXPECT_EQ(p[3], 255);
    GLint pipeline = -1;
    glGetIntegerv(GL_PROGRAM_PIPELINE_BINDING, &pipeline);
    EXPECT_EQ(pipeline, 0);
    EXPECT_EQ(currentRenderTarget, nullptr);
}

TEST_F(ShaderPasses, ScreenVertexProgramAppliesOnlyTheTexturesScaleAndRotation) {
    // Screen copy A with a texture matrix that also translates: the translation must not move
    // the picture. The copy holds a left half red, right half green picture.
    drawFlatColour(0.0f, 1.0f, 0.0f, 1.0f);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glColor4f(1, 0, 0, 1);
    drawRectangle(-1, -1, 0, 1);
    glColor4f(1, 1, 1, 1);
    copyScreenToTexture(screenCopyA);
    glBindTexture(GL_TEXTURE_2D, depthTexture.glName);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kWidth, kHeight);

    glMatrixMode(GL_TEXTURE);
    glTranslatef(0.5f, 0.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    beginOverlay(RF_NO_DEPTH_TEST);
    bindEdgeSecondPass(screenCopyA, 1.0f, -1.0f, 512.0f); // bias -1: no darkening at all
    drawFullScreenQuad();
    unbindScreenPass();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);

    EXPECT_NEAR(readPixel(10, 16)[0], level(0.999), 1);
    EXPECT_EQ(readPixel(10, 16)[1], 0);
    EXPECT_NEAR(readPixel(50, 16)[1], level(0.999), 1);
    EXPECT_EQ(readPixel(50, 16)[0], 0);
}

TEST(ShaderLoading, SyntaxErrorReportsTheLogThenTheTaggedMessage) {
    openTestGlContext(kWidth, kHeight);
    struct Case {
        uint32_t (*load)(const char*);
        const char* source;
        const char* tagged;
    } cases[] = {
        {loadVertexProgram, "#version 120\nvoid main() { gl_Position = gl_Vertex }\n",
         "treskLoadVS: The program could not be compiled or linked."},
        {loadFragmentProgram, "#version 120\nvoid main() { gl_FragColor = vec4(1.0) }\n",
         "treskLoadPS: The program could not be compiled or linked."},
    };
    for (const Case& c : cases) {
        ContinuableErrors continuable;
        EXPECT_EQ(c.load(c.source), 0u);
        ASSERT_EQ(recordedMessages().size(), 2u);
        const std::string& log = recordedMessages()[0].text;
        EXPECT_NE(log.find("error"), std::string::npos) << log;
        EXPECT_NE(log.find("0:2"), std::string::npos) << "the log names the line: " << log;
        EXPECT_EQ(recordedMessages()[1].text, c.tagged);
    }
}

TEST(ShaderLoading, ValidProgramLoadsSilently) {
    openTestGlContext(kWidth, kHeight);
    ContinuableErrors continuable;
    EXPECT_NE(loadFragmentProgram("#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n"), 0u);
    EXPECT_TRUE(recordedMessages().empty());
}
