// Shader programs and the screen passes, checked by the pixels they leave on a real context.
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
#include "render/program_variants.h"
#include "render/render_flags.h"
#include "render/shaders.h"
#include "render/texture_binding.h"
#include "shell/app.h"
#include "text/overlay.h"

namespace {

// Alpha 1 over the whole view with the colour untouched: the separate step that the present's
// alpha fill does in the same pass.
void fillViewAlpha() {
    beginOverlay(0);
    enableTextureUnit(0, false);
    renderState.blend = false;
    setColour(1.0f, 1.0f, 1.0f, 1.0f);
    bool* mask = renderState.colourMask;
    mask[0] = mask[1] = mask[2] = false;
    mask[3] = true;
    drawRectangle(-1.0f, -1.0f, 1.0f, 1.0f);
    mask[0] = mask[1] = mask[2] = true;
}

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

// Starts a picture in screen copy A, cleared to black, seen through an orthographic view of its
// pixels, untextured and uncut.
void beginFlatPicture() {
    beginScene(nullptr);
    currentRenderTarget = screenCopyA;
    clearFrame(blackColour);
    loadIdentity(projectionMatrix);
    orthographicMatrix(projectionMatrix, 0, kWidth, 0, kHeight, -1, 1);
    loadIdentity(modelviewMatrix);
    applyRenderFlags(RF_NO_CULL);
    disableTextureUnits();
}

// Draws a picture into screen copy A, as a scene does: the left columns [0, split) at depth
// leftDepth, the rest at rightDepth, all in one colour.
void drawDepthStep(int split, double leftDepth, double rightDepth, float r, float g, float b, float a) {
    beginFlatPicture();
    setColour(r, g, b, a);
    auto quad = [](float x0, float x1, double depth) {
        // The orthographic view with near -1 and far 1 maps eye z to depth (1 - z) / 2.
        const float z = static_cast<float>(1.0 - 2.0 * depth);
        drawRectangle(x0, 0, x1, kHeight, z);
    };
    quad(0, static_cast<float>(split), leftDepth);
    quad(static_cast<float>(split), kWidth, rightDepth);
    setColour(1, 1, 1, 1);
}

// A pixel of the picture in screen copy A.
Rgba pictureAt(int x, int y) {
    return readTargetPixel(screenCopyA, x, y);
}

void drawFlatColour(float r, float g, float b, float a) {
    drawDepthStep(kWidth, 0.5, 0.5, r, g, b, a);
}

// A plane sloping away through the far end of the depth range, where a perspective scene's
// surfaces lie: depth d0 at the lower-left pixel, rising by dx a pixel across and dy up.
void drawDepthRamp(double d0, double dx, double dy) {
    beginFlatPicture();
    setColour(0.8f, 0.6f, 0.4f, 1.0f);
    // Eye z = 1 - 2 depth in this orthographic view.
    auto z = [&](double x, double y) { return static_cast<float>(1.0 - 2.0 * (d0 + dx * x + dy * y)); };
    const float w = kWidth, h = kHeight;
    const float corners[4][3] = {{0, 0, z(0, 0)}, {w, 0, z(w, 0)}, {0, h, z(0, h)}, {w, h, z(w, h)}};
    drawVertices(Primitive::TriangleStrip,
                 VertexInput{&corners[0][0], 3, nullptr, nullptr, 0, nullptr, 0, nullptr, 4});
    setColour(1, 1, 1, 1);
}

// Screen copy A's colour and stored depth, read back.
struct StoredPicture {
    std::vector<uint8_t> colour = std::vector<uint8_t>(kWidth * kHeight * 4);
    std::vector<float> depth = std::vector<float>(kWidth * kHeight);
};

StoredPicture readStoredPicture() {
    StoredPicture picture;
    glBindFramebuffer(GL_FRAMEBUFFER, screenCopyA->framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, picture.colour.data());
    glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_FLOAT, picture.depth.data());
    forgetAppliedState();
    return picture;
}

// Runs the edge post-process on screen copy A and checks every pixel against the two passes
// computed from the depth the picture stored: the cross factor, eight bits, then the diagonal
// factor, with neighbours clamped to the picture's edge. Returns how many pixels the cross
// factor darkened below 0.9.
int expectEdgePassOfStoredDepth(double bias, double scale) {
    const StoredPicture before = readStoredPicture();
    edgePostProcess(static_cast<float>(bias), static_cast<float>(scale));
    const std::vector<uint8_t> result = readStoredPicture().colour;
    auto at = [&before](int x, int y) {
        x = std::clamp(x, 0, kWidth - 1);
        y = std::clamp(y, 0, kHeight - 1);
        return static_cast<double>(before.depth[y * kWidth + x]);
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
                const int expected = afterBothPasses(before.colour[index], f1, f2);
                EXPECT_NEAR(result[index], expected, 1) << "pixel " << x << "," << y << " channel " << c;
                if (std::abs(result[index] - expected) > 1) return darkened;
            }
        }
    }
    return darkened;
}

struct ShaderPasses : testing::Test {
    static void SetUpTestSuite() {
        openTestGlContext(kWidth, kHeight);
        viewportFraction = 1.0f;
        resetGLState(nullptr);
        initShaders();
        makeRenderTargetsOfSize(kWidth, kHeight, 1.0f, 1.0f);
        setUpPostProcessing(screenCopyA);
        setUpSepia();
    }
    void TearDown() override { currentRenderTarget = nullptr; }
};

} // namespace

TEST_F(ShaderPasses, ProgramsAreLoadedWithTheirParameters) {
    for (const EdgeProgram* f : {&edgeCrossProgram, &edgeDiagonalProgram, &edgeBothPassesProgram}) {
        EXPECT_NE(f->glName, 0u);
        for (int32_t location : {f->modelViewProj, f->textureMatrix, f->depthtex, f->colortex, f->radiusx,
                                 f->radiusy, f->bias, f->scale}) {
            EXPECT_GE(location, 0);
        }
    }
    EXPECT_NE(sepiaProgram.glName, 0u);
    EXPECT_GE(sepiaProgram.tex, 0);
    EXPECT_GE(sepiaProgram.fade, 0);
    for (const PresentProgram* f : {&presentProgram, &presentImageProgram}) {
        EXPECT_NE(f->glName, 0u);
        for (int32_t location : {f->modelViewProj, f->textureMatrix, f->picture, f->brightness, f->alphaFill})
            EXPECT_GE(location, 0);
    }
    EXPECT_GE(presentImageProgram.image, 0);
    EXPECT_EQ(depthTexture.width, kWidth);
    EXPECT_EQ(depthTexture.height, kHeight);
    GLint format = 0;
    glBindTexture(GL_TEXTURE_2D, depthTexture.glName);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_DEPTH_SIZE, &format);
    forgetAppliedState();
    EXPECT_GT(format, 0) << "the scenes' depth must be a depth texture";
}

TEST_F(ShaderPasses, FlatDepthKeepsNearlyAllTheColour) {
    drawFlatColour(200 / 255.0f, 100 / 255.0f, 30 / 255.0f, 1.0f);
    edgePostProcess(0.0f, 512.0f);
    const double keep = edgeFactor(0.0, 0.0, 512.0);
    EXPECT_NEAR(keep, 0.999, 1e-9);
    for (auto [x, y] : {std::pair{0, 0}, {kWidth / 2, kHeight / 2}, {kWidth - 1, kHeight - 1}}) {
        Rgba p = pictureAt(x, y);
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
            EXPECT_NEAR(pictureAt(31, y)[0], dark, 1) << "left of the step, scale " << c.scale;
            EXPECT_NEAR(pictureAt(32, y)[0], dark, 1) << "right of the step, scale " << c.scale;
            EXPECT_NEAR(pictureAt(30, y)[0], keep, 1) << "two pixels away";
            EXPECT_NEAR(pictureAt(33, y)[0], keep, 1) << "two pixels away";
        }
    }
}

TEST_F(ShaderPasses, StepBelowOneOverScaleDarkensPartly) {
    // Summed difference 0.001 with scale 512: cross factor (1 - 0.512) * 0.666 + 0.333, and the
    // diagonal pass sees the step twice: 1 - 1.024 clamps to 0.
    drawDepthStep(32, 0.5, 0.501, 1.0f, 1.0f, 1.0f, 1.0f);
    const int depthBits = 16;
    const double step = std::round(0.501 * 65535) / 65535 - std::round(0.5 * 65535) / 65535;
    edgePostProcess(0.0f, 512.0f);
    const int expected = afterBothPasses(255, edgeFactor(step, 0, 512), edgeFactor(2 * step, 0, 512));
    EXPECT_NEAR(pictureAt(31, 10)[0], expected, 2) << "depth bits " << depthBits;
    EXPECT_GT(pictureAt(31, 10)[0], afterBothPasses(255, 0.333, 0.333) + 20);
}

TEST_F(ShaderPasses, NegativeBiasIgnoresFaintDifferences) {
    struct Case {
        float bias;
        bool darkened;
    } cases[] = {{0.0f, true}, {-0.05f, false}};
    for (const Case& c : cases) {
        drawDepthStep(32, 0.5, 0.51, 1.0f, 1.0f, 1.0f, 1.0f);
        edgePostProcess(c.bias, 512.0f);
        const int edge = pictureAt(31, 16)[0];
        const int flat = pictureAt(10, 16)[0];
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
    uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int i = 0; i < 40; i++) {
        const int x = next(kWidth), y = next(kHeight);
        setColour(next(256) / 255.0f, next(256) / 255.0f, next(256) / 255.0f, next(256) / 255.0f);
        // Depth steps from the faint (a few thousandths) to the large.
        const float z = (i % 2 ? 0.002f * next(8) : 0.05f * next(20)) - 0.5f;
        drawRectangle(x, y, x + 1 + next(20), y + 1 + next(12), z);
    }
    setColour(1, 1, 1, 1);
    EXPECT_GT(expectEdgePassOfStoredDepth(-0.0001, 256.0), 100) << "the picture has outlines to compare";
}

// The passes compiled from the desktop's GLSL and from the browser's GLSL ES texts. ES gives
// samplers low precision by default, and Mesa (as the browser's OpenGL path through ANGLE) then
// returns depth as a 16-bit float: the surfaces of a scene near the far plane turn striped.
class EdgePassDialects : public ShaderPasses, public testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        if (GetParam() && !glExtensionAvailable("GL_ARB_ES3_compatibility"))
            GTEST_SKIP() << "this context compiles no GLSL ES";
        compileProgramsAsEs = GetParam();
        setUpPostProcessing(screenCopyA);
        compileProgramsAsEs = false;
    }
    void TearDown() override {
        ShaderPasses::TearDown();
        setUpPostProcessing(screenCopyA);
    }

    static bool glExtensionAvailable(const char* name) {
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i) {
            if (std::string(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i))) == name)
                return true;
        }
        return false;
    }
};

TEST_P(EdgePassDialects, SlopesNearTheFarPlaneAreShadedFromTheStoredDepth) {
    // Slopes of a few steps of the 16-bit depth a pixel, with the planet's and the hollow world's
    // bias and scale, and a depth step there an outline must show.
    struct Case {
        double d0, dx, dy, bias, scale;
        bool outlined;
    } cases[] = {{0.99, 7e-5, 3e-5, -0.0001220703125, 256.0, false},
                 {0.993, 2.5e-5, 1.5e-5, 0.0, 512.0, false},
                 {0.999, 1e-6, 0.0, 0.0, 512.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.d0 << " slope " << c.dx << ", " << c.dy);
        drawDepthRamp(c.d0, c.dx, c.dy);
        EXPECT_EQ(expectEdgePassOfStoredDepth(c.bias, c.scale), 0) << "no outlines on a plane";
    }
    // Six steps of the 16-bit depth at 0.99 outline both sides (by 23 levels of white).
    drawDepthStep(32, 0.99, 0.9901, 1.0f, 1.0f, 1.0f, 1.0f);
    expectEdgePassOfStoredDepth(0.0, 512.0);
    for (int x : {31, 32})
        EXPECT_LT(pictureAt(x, 10)[0], pictureAt(28, 10)[0] - 15) << "column " << x;
}

INSTANTIATE_TEST_SUITE_P(Dialects, EdgePassDialects, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("GlslEs300") : std::string("Glsl330");
                         });

TEST_F(ShaderPasses, EdgePassLeavesTargetMatricesAndProgramsAsFound) {
    drawFlatColour(0.5f, 0.5f, 0.5f, 1.0f);
    loadIdentity(projectionMatrix);
    perspectiveMatrix(projectionMatrix, 90.0, 1.0, 1.0, 10.0);
    loadIdentity(modelviewMatrix);
    translateMatrix(modelviewMatrix, 1, 2, 3);
    const auto projectionBefore = getMatrix(projectionMatrix);
    const auto modelViewBefore = getMatrix(modelviewMatrix);
    const uint32_t pictureBefore = screenCopyA->glName;

    edgePostProcess(0.0f, 512.0f);

    EXPECT_EQ(getMatrix(projectionMatrix), projectionBefore);
    EXPECT_EQ(getMatrix(modelviewMatrix), modelViewBefore);
    EXPECT_EQ(currentRenderTarget, screenCopyA);
    EXPECT_NE(screenCopyA->glName, pictureBefore)
        << "the result is a texture of its own, now screen copy A's";
    EXPECT_EQ(getInteger(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(passProgram, 0u);

    // The state's own programs draw again afterwards, into screen copy A with the scene's depth:
    // a flat colour lands unchanged.
    beginOverlay(RF_NO_DEPTH_TEST);
    setColour(0.0f, 1.0f, 0.0f, 1.0f);
    drawFullScreenQuad();
    setColour(1, 1, 1, 1);
    Rgba p = pictureAt(5, 5);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 255);
}

TEST_F(ShaderPasses, EdgePassOnAnotherTargetDarkensItThroughTheSpare) {
    // A picture in screen copy C keeps C as its target across the pass, darkened in two passes.
    currentRenderTarget = screenCopyC;
    clearFrame(blackColour);
    drawDepthStep(32, 0.25, 0.5, 1.0f, 1.0f, 1.0f, 1.0f);
    copyScreenToTexture(screenCopyC);
    currentRenderTarget = screenCopyC;
    edgePostProcess(0.0f, 4.0f);
    EXPECT_EQ(currentRenderTarget, screenCopyC);
    EXPECT_NEAR(readTargetPixel(screenCopyC, 31, 10)[0], afterBothPasses(255, 0.333, 0.333), 1);
    EXPECT_NEAR(readTargetPixel(screenCopyC, 10, 10)[0], afterBothPasses(255, 0.999, 0.999), 1);
}

TEST_F(ShaderPasses, SecondPassComparesDiagonalNeighboursOnly) {
    // A single pixel at another depth is seen by the diagonal pass from its four corners but not
    // from its four sides. Here the diagonal pass alone draws screen copy A's picture, one near
    // pixel at (20, 10), into the window.
    drawFlatColour(1.0f, 1.0f, 1.0f, 1.0f);
    // drawFlatColour left the projection in window pixels.
    drawRectangle(20, 10, 21, 11, 0.8f);
    copyScreenToTexture(screenCopyA);

    currentRenderTarget = nullptr;
    beginOverlay(RF_NO_DEPTH_TEST);
    bindEdgeSecondPass(screenCopyA, 1.0f, 0.0f, 512.0f);
    drawFullScreenQuad();
    unbindScreenPass();

    const int dark = level(0.333);
    EXPECT_NEAR(readPixel(20, 10)[0], dark, 1) << "the near pixel itself";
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
        const double stored = pictureAt(8, 8)[0] / 255.0;
        sepiaPostProcess(1.0f);
        // The toning of a grey level v: bw = 3v * 0.333, col2 = (v + pier)^2 pulled 0.334 to bw,
        // times bw and shade.
        const double bw = 3 * stored * 0.333;
        const double pier[3] = {-0.1, 0.0, 0.1};
        const double shade[3] = {1.0, 1.2, 3.5};
        Rgba p = pictureAt(8, 8);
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
    Rgba white = pictureAt(3, 3);
    EXPECT_NEAR(white[0], level(0.8723), 1);
    EXPECT_EQ(white[1], 255);
    EXPECT_EQ(white[2], 255);
    drawFlatColour(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f);
    sepiaPostProcess(1.0f);
    Rgba grey = pictureAt(3, 3);
    // 128/255 is the nearest level to 0.5; the figures for 0.5 are 0.1366, 0.1998, 0.7108, and
    // the slope of the toning at mid grey moves them by up to 2 levels.
    EXPECT_NEAR(grey[0], level(0.1366), 1);
    EXPECT_NEAR(grey[1], level(0.1998), 1);
    EXPECT_NEAR(grey[2], level(0.7108), 2);
}

TEST_F(ShaderPasses, SepiaAtZeroFadeKeepsColourAndMakesAlphaOpaque) {
    drawFlatColour(200 / 255.0f, 100 / 255.0f, 30 / 255.0f, 0.25f);
    sepiaPostProcess(0.0f);
    Rgba p = pictureAt(40, 20);
    EXPECT_NEAR(p[0], 200, 1);
    EXPECT_NEAR(p[1], 100, 1);
    EXPECT_NEAR(p[2], 30, 1);
    EXPECT_EQ(p[3], 255);
    EXPECT_EQ(getInteger(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(currentRenderTarget, screenCopyA);
}

TEST_F(ShaderPasses, ScreenVertexProgramAppliesOnlyTheTexturesScaleAndRotation) {
    // Screen copy A with a texture matrix that also translates: the translation must not move
    // the picture. The copy holds a left half red, right half green picture.
    drawFlatColour(0.0f, 1.0f, 0.0f, 1.0f);
    setColour(1, 0, 0, 1);
    drawRectangle(0, 0, kWidth / 2, kHeight, 0.5f);
    setColour(1, 1, 1, 1);
    copyScreenToTexture(screenCopyA);

    translateMatrix(textureMatrix[0], 0.5f, 0.0f, 0.0f);
    currentRenderTarget = nullptr;
    beginOverlay(RF_NO_DEPTH_TEST);
    bindEdgeSecondPass(screenCopyA, 1.0f, -1.0f, 512.0f); // bias -1: no darkening at all
    drawFullScreenQuad();
    unbindScreenPass();
    loadIdentity(textureMatrix[0]);

    EXPECT_NEAR(readPixel(10, 16)[0], level(0.999), 1);
    EXPECT_EQ(readPixel(10, 16)[1], 0);
    EXPECT_NEAR(readPixel(50, 16)[1], level(0.999), 1);
    EXPECT_EQ(readPixel(50, 16)[0], 0);
}

// Presenting in one pass gives what the separate steps gave, to the bit: the picture laid over the
// view, the alpha filled to 1, and an image multiplied over it.
TEST_F(ShaderPasses, PresentInOnePassEqualsTheStepsDrawnOneOverTheOther) {
    // A picture with many levels in it, a varied alpha, and an image to multiply in.
    beginScene(nullptr);
    currentRenderTarget = screenCopyA;
    clearFrame(blackColour);
    setOrtho2D();
    applyRenderFlags(RF_NO_DEPTH_TEST | RF_NO_CULL);
    disableTextureUnits();
    for (int x = 0; x < kWidth; ++x) {
        setColour(x * 4 / 255.0f, 1.0f - x * 3 / 255.0f, (x * 37 % 256) / 255.0f, (x * 53 % 256) / 255.0f);
        const float left = -1.0f + 2.0f * x / kWidth;
        drawRectangle(left, -1.0f, left + 2.0f / kWidth, 1.0f);
    }
    Texture* image = makeSolidTexture(4, 4, 200, 120, 77, 255, 1.0f, 1.0f, 1.0f, 0);
    const float tint[3] = {0.7f, 0.3f, 1.5f};
    struct Case {
        const float* tint;
        bool alphaFill;
        const Texture* image;
    } cases[] = {
        {nullptr, false, nullptr}, {tint, true, nullptr}, {tint, true, image}, {nullptr, false, image}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tint " << (c.tint != nullptr) << " fill " << c.alphaFill
                                        << " image " << (c.image != nullptr));
        // The steps apart, into the window.
        currentRenderTarget = nullptr;
        clearTarget(true, false);
        drawOverlayScaled(screenCopyA, 1.0f, 1.0f, 1.0f, 1.0f, 0);
        if (c.alphaFill) fillViewAlpha();
        if (c.image) drawOverlay(c.image, 1.0f, RF_MULTIPLY);
        std::vector<uint8_t> apart(kWidth * kHeight * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, apart.data());
        forgetAppliedState();
        // In one pass.
        clearTarget(true, false);
        presentPicture(screenCopyA, 1.0f, c.alphaFill, c.image);
        std::vector<uint8_t> fused(kWidth * kHeight * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, fused.data());
        forgetAppliedState();
        for (size_t i = 0; i < apart.size(); ++i)
            ASSERT_EQ(fused[i], apart[i])
                << "pixel " << i / 4 % kWidth << ", " << i / 4 / kWidth << " channel " << i % 4;
    }
}

TEST(ShaderLoading, SyntaxErrorReportsTheLogThenTheTaggedMessage) {
    openTestGlContext(kWidth, kHeight);
    const char* vertex = "layout(location = 0) in vec4 position;\nvoid main() { gl_Position = position; }\n";
    const char* fragment = "out vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";
    struct Case {
        const char* vertex;
        const char* fragment;
        const char* tagged;
    } cases[] = {
        {"layout(location = 0) in vec4 position;\nvoid main() { gl_Position = position }\n", fragment,
         "treskLoadVS: The program could not be compiled or linked."},
        {vertex, "out vec4 colour;\nvoid main() { colour = vec4(1.0) }\n",
         "treskLoadPS: The program could not be compiled or linked."},
    };
    for (const Case& c : cases) {
        ContinuableErrors continuable;
        EXPECT_EQ(linkProgram(c.vertex, c.fragment, "treskLoadPS"), 0u);
        ASSERT_EQ(recordedMessages().size(), 2u);
        const std::string& log = recordedMessages()[0].text;
        EXPECT_NE(log.find("rror"), std::string::npos) << log;
        EXPECT_NE(log.find("0:3"), std::string::npos) << "the log names the line: " << log;
        EXPECT_EQ(recordedMessages()[1].text, c.tagged);
    }
}

TEST(ShaderLoading, ValidProgramLoadsSilently) {
    openTestGlContext(kWidth, kHeight);
    ContinuableErrors continuable;
    EXPECT_NE(linkProgram("layout(location = 0) in vec4 position;\nvoid main() { gl_Position = position; }\n",
                          "out vec4 colour;\nvoid main() { colour = vec4(1.0); }\n", "treskLoadPS"),
              0u);
    EXPECT_TRUE(recordedMessages().empty());
}
