// Shared GL state routines read back: defaults, letterboxed clears, scene reset, save/restore,
// full-screen fills and flashes, fog, texture units and matrices, and the mesh draw call.
#include <gtest/gtest.h>

#include <cmath>

#include "assets/texture.h"
#include "geometry/mesh.h"
#include "gl_probe.h"
#include "gl_test_context.h"
#include "render/render_flags.h"

namespace {
// 200 x 160 with a 0.75 letterbox: the band is rows 20..139.
constexpr int kWidth = 200;
constexpr int kHeight = 160;
constexpr int kBandBottom = 20;
constexpr int kBandHeight = 120;

class GlStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        openTestGlContext(kWidth, kHeight);
        viewportFraction = 0.75f;
        aspectRatio = 4.0f / 3.0f;
        demoRunning = 0;
        fullClearCount = 0;
        antiAlias = 0;
        currentRenderTarget = nullptr;
        resetGLState(nullptr);
    }
    void TearDown() override {
        demoRunning = 0;
        currentRenderTarget = nullptr;
    }
};

void drawQuadAtDepth(float x0, float x1, float z) {
    drawRectangle(x0, -1.0f, x1, 1.0f, z);
}

TEST_F(GlStateTest, ViewportRuleForScreensAndRenderTargets) {
    struct Case {
        int width, height;
        float fraction;
        std::array<GLint, 4> expected;
    } cases[] = {
        {1024, 768, 0.75f, {0, 96, 1024, 576}},
        {1280, 800, 0.9f, {0, 40, 1280, 720}}, // float arithmetic: 0.9 x 800 is 720
        {1920, 1080, 1.0f, {0, 0, 1920, 1080}},
        {800, 600, 0.75f, {0, 75, 800, 450}},
    };
    for (const Case& c : cases) {
        screenWidth = c.width;
        screenHeight = c.height;
        viewportFraction = c.fraction;
        setViewport();
        EXPECT_EQ(getViewport(), c.expected) << c.width << "x" << c.height;
    }
    Texture target{0, 0.625f, 0.75f, 1.0f, 1024, 512, RF_NO_MIPMAPS};
    currentRenderTarget = &target;
    setViewport();
    EXPECT_EQ(getViewport(), (std::array<GLint, 4>{0, 0, 640, 384}));
}

TEST_F(GlStateTest, ResetSetsTheStartupDefaults) {
    glFrontFace(GL_CW);
    glEnable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glEnable(GL_FOG);
    glDepthFunc(GL_ALWAYS);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_FLAT);
    glDisable(GL_NORMALIZE);
    glEnable(GL_DITHER);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_CLIP_PLANE3);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_FALSE);
    Texture target{0, 1.0f, 1.0f, 1.0f, 64, 64, 0};
    currentRenderTarget = &target;

    resetGLState(nullptr);

    EXPECT_EQ(getInteger(GL_FRONT_FACE), GL_CCW);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(getInteger(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(getInteger(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(getInteger(GL_SHADE_MODEL), GL_SMOOTH);
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_EQ(getInteger(GL_ALPHA_TEST_FUNC), GL_ALWAYS);
    EXPECT_FALSE(glIsEnabled(GL_DITHER));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE3));
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f);
    EXPECT_EQ(getInteger(GL_DEPTH_WRITEMASK), GL_TRUE);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
    float diffuse[4];
    glGetMaterialfv(GL_BACK, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(diffuse[0], 0.8f);
    EXPECT_FLOAT_EQ(diffuse[3], 1.0f);
    EXPECT_EQ(currentRenderTarget, nullptr);
}

TEST_F(GlStateTest, ResetWithColourClearsAndEnablesMultisampleWhenAntiAliased) {
    clearWindow(1.0f, 0.0f, 0.0f, 1.0f);
    glDisable(GL_MULTISAMPLE);
    resetGLState(nullptr);
    EXPECT_FALSE(glIsEnabled(GL_MULTISAMPLE)); // left alone without anti-aliasing
    EXPECT_TRUE(colourNear(readPixel(100, 80), {255, 0, 0, 255}));
    antiAlias = 1;
    resetGLState(blackColour);
    EXPECT_TRUE(glIsEnabled(GL_MULTISAMPLE));
    EXPECT_TRUE(colourNear(readPixel(100, 80), {0, 0, 0, 0}));
}

// glClear is not bounded by the viewport, so every clear reaches the bars; what the first eight
// running frames add is the count and the extra whole-window clear before the band's.
TEST_F(GlStateTest, ClearFrameCountsOnlyWhileRunningAndEndsOnTheBand) {
    clearWindow(1.0f, 0.0f, 0.0f, 1.0f);
    clearFrame(blackColour);
    EXPECT_EQ(fullClearCount, 0);
    EXPECT_TRUE(colourNear(readPixel(100, 80), {0, 0, 0, 0}));

    demoRunning = 1;
    for (int frame = 1; frame <= 10; ++frame) {
        clearWindow(1.0f, 0.0f, 0.0f, 1.0f);
        clearFrame(blackColour);
        EXPECT_EQ(fullClearCount, frame);
        EXPECT_TRUE(colourNear(readPixel(100, kBandBottom), {0, 0, 0, 0})) << "frame " << frame;
        EXPECT_TRUE(colourNear(readPixel(100, kBandBottom + kBandHeight - 1), {0, 0, 0, 0}))
            << "frame " << frame;
        EXPECT_EQ(getViewport(), (std::array<GLint, 4>{0, kBandBottom, kWidth, kBandHeight}))
            << "frame " << frame;
    }
    float depth = 0.0f;
    glReadPixels(100, 80, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth, 1.0f);

    // With a render target the clear ends on its used area.
    Texture target{0, 0.5f, 0.25f, 1.0f, 256, 256, RF_NO_MIPMAPS};
    currentRenderTarget = &target;
    clearFrame(blackColour);
    EXPECT_EQ(getViewport(), (std::array<GLint, 4>{0, 0, 128, 64}));
}

TEST_F(GlStateTest, BeginSceneResetsStateAndClearsOnlyWhenAskedTo) {
    clearWindow(0.0f, 0.0f, 1.0f, 1.0f);
    activeTextureARB(GL_TEXTURE2_ARB);
    glEnable(GL_TEXTURE_2D);
    activeTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glEnable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    Texture target{0, 1.0f, 1.0f, 1.0f, 32, 32, 0};
    currentRenderTarget = &target;

    beginScene(nullptr);
    EXPECT_EQ(currentRenderTarget, nullptr);
    EXPECT_TRUE(colourNear(readPixel(100, 80), {0, 0, 255, 255})); // drawn over, not cleared
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    activeTextureARB(GL_TEXTURE2_ARB);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    activeTextureARB(GL_TEXTURE0_ARB);
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);

    beginScene(blackColour);
    EXPECT_TRUE(colourNear(readPixel(100, 80), {0, 0, 0, 0}));
}

TEST_F(GlStateTest, PopStateRestoresMatricesAndEnablesButNotTheBlendFunction) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(2.0f, 2.0f, 2.0f);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glTranslatef(0.5f, 0.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 3.0f, 0.0f);
    const auto projection = getMatrix(GL_PROJECTION_MATRIX);
    const auto texture = getMatrix(GL_TEXTURE_MATRIX);
    const auto modelview = getMatrix(GL_MODELVIEW_MATRIX);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);

    pushState();
    EXPECT_EQ(getInteger(GL_MATRIX_MODE), GL_MODELVIEW);
    applyRenderFlags(RF_ADDITIVE | RF_NO_CULL);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    popState();

    EXPECT_EQ(getInteger(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(getMatrix(GL_PROJECTION_MATRIX), projection);
    EXPECT_EQ(getMatrix(GL_TEXTURE_MATRIX), texture);
    EXPECT_EQ(getMatrix(GL_MODELVIEW_MATRIX), modelview);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // The colour-buffer group is not saved: the blend function stays as the inner code left it.
    EXPECT_EQ(getInteger(GL_BLEND_SRC), GL_ONE);
    EXPECT_EQ(getInteger(GL_BLEND_DST), GL_ONE);
}

TEST_F(GlStateTest, OverlayViewIsTheLetterboxWithFlatDepthAndNoCulling) {
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1.0f, 2.0f, 3.0f);
    beginOverlay(RF_FLAT | RF_MULTIPLY);
    EXPECT_EQ(getViewport(), (std::array<GLint, 4>{0, kBandBottom, kWidth, kBandHeight}));
    // glOrtho(-1, 1, -1, 1, 1, -1) is the identity.
    EXPECT_TRUE(isIdentity(getMatrix(GL_PROJECTION_MATRIX)));
    EXPECT_TRUE(isIdentity(getMatrix(GL_MODELVIEW_MATRIX)));
    EXPECT_EQ(getInteger(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(getInteger(GL_SHADE_MODEL), GL_SMOOTH);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(getInteger(GL_BLEND_DST), GL_SRC_COLOR);
}

TEST_F(GlStateTest, FullScreenQuadGivesBothUnitsTheSameCoordinates) {
    // A 2 x 2 texture with a different colour per texel, sampled nearest.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    beginOverlay(0);
    glEnable(GL_TEXTURE_2D);
    drawFullScreenQuad();
    glDisable(GL_TEXTURE_2D);
    // (0, 0) lands bottom left.
    EXPECT_TRUE(colourNear(readPixel(10, kBandBottom + 10), {255, 0, 0, 255}));
    EXPECT_TRUE(colourNear(readPixel(190, kBandBottom + 10), {0, 255, 0, 255}));
    EXPECT_TRUE(colourNear(readPixel(10, kBandBottom + 110), {0, 0, 255, 255}));
    EXPECT_TRUE(colourNear(readPixel(190, kBandBottom + 110), {255, 255, 255, 255}));
    // The last corner's coordinate went to unit 1 as well.
    activeTextureARB(GL_TEXTURE1_ARB);
    float coords[4];
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coords);
    activeTextureARB(GL_TEXTURE0_ARB);
    EXPECT_EQ(coords[0], 0.0f);
    EXPECT_EQ(coords[1], 1.0f);
    glDeleteTextures(1, &name);
}

TEST_F(GlStateTest, MultiplyFillDarkensOnlyPixelsAtLeastHalfwayDeep) {
    clearWindow(1.0f, 1.0f, 1.0f, 1.0f);
    // Left half near (depth 0.25), right half far (depth 0.75), both white.
    setOrtho2D();
    applyRenderFlags(0);
    glDepthFunc(GL_ALWAYS);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    drawQuadAtDepth(-1.0f, 0.0f, -0.5f);
    drawQuadAtDepth(0.0f, 1.0f, 0.5f);
    const auto projection = getMatrix(GL_PROJECTION_MATRIX);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(0.5f, 0.5f, 0.5f);
    glMatrixMode(GL_MODELVIEW);
    const auto scaled = getMatrix(GL_PROJECTION_MATRIX);

    fillScreen(0.5f, 0.5f, 0.5f, 1.0f, RF_MULTIPLY);

    EXPECT_TRUE(colourNear(readPixel(50, 80), {255, 255, 255, 255}));
    EXPECT_TRUE(colourNear(readPixel(150, 80), {128, 128, 128, 255}));
    EXPECT_TRUE(colourNear(readPixel(150, 5), {255, 255, 255, 255})); // bars are outside the view
    EXPECT_EQ(getMatrix(GL_PROJECTION_MATRIX), scaled);
    EXPECT_NE(scaled, projection);
}

TEST_F(GlStateTest, FillAlphaWritesAlphaOnly) {
    clearWindow(0.2f, 0.4f, 0.6f, 0.0f);
    fillAlpha(1.0f, 0);
    EXPECT_TRUE(colourNear(readPixel(100, 80), {51, 102, 153, 255}));
    EXPECT_TRUE(colourNear(readPixel(100, 5), {51, 102, 153, 0}));
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
}

TEST_F(GlStateTest, FlashBrightnessFollowsTheSawTooth) {
    struct {
        float time, expected;
    } cases[] = {{0.0f, 0.5f},    {0.0625f, 0.25f}, {0.125f, 0.0f},  {0.3f, 0.0f},
                 {0.4999f, 0.0f}, {0.5f, 0.5f},     {0.5625f, 0.25f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(flashBrightness(c.time, 0.5f, 2.0f, 4.0f), c.expected, 1e-6) << "t = " << c.time;
    }
    // Before time 0 the saw-tooth lies above 1: capped at the intensity.
    EXPECT_EQ(flashBrightness(-0.1f, 0.8f, 1.0f, 0.5f), 0.8f);
    EXPECT_FLOAT_EQ(flashBrightness(0.1f, 0.8f, 1.0f, 0.5f), 0.76f);
}

TEST_F(GlStateTest, FlashAddsWhiteOverThePicture) {
    clearWindow(0.2f, 0.2f, 0.2f, 1.0f);
    glEnable(GL_FOG);
    glEnable(GL_DEPTH_TEST);
    flashScreen(0.0625f, 0.5f, 2.0f, 4.0f);
    EXPECT_TRUE(colourNear(readPixel(100, 80), {byteOf(0.45), byteOf(0.45), byteOf(0.45), 255}));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(GlStateTest, DisablingUnitsAndArraysLeavesUnitZeroSelected) {
    for (GLenum unit = 0; unit < 4; ++unit) {
        activeTextureARB(GL_TEXTURE0_ARB + unit);
        glEnable(GL_TEXTURE_2D);
        clientActiveTextureARB(GL_TEXTURE0_ARB + unit);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);

    disableTextureUnits();
    disableVertexArrays();

    EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
    EXPECT_EQ(getInteger(GL_CLIENT_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    for (GLenum unit = 0; unit < 4; ++unit) {
        activeTextureARB(GL_TEXTURE0_ARB + unit);
        clientActiveTextureARB(GL_TEXTURE0_ARB + unit);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "unit " << unit;
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << "unit " << unit;
    }
    activeTextureARB(GL_TEXTURE0_ARB);
    clientActiveTextureARB(GL_TEXTURE0_ARB);
}

TEST_F(GlStateTest, FogIsLinearWithTheGivenColourAndRange) {
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    setFog(colour, 10.0f, 50.0f);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    EXPECT_EQ(getInteger(GL_FOG_MODE), GL_LINEAR);
    float value[4];
    glGetFloatv(GL_FOG_COLOR, value);
    EXPECT_EQ(value[2], 0.75f);
    glGetFloatv(GL_FOG_START, value);
    EXPECT_EQ(value[0], 10.0f);
    glGetFloatv(GL_FOG_END, value);
    EXPECT_EQ(value[0], 50.0f);
}

TEST_F(GlStateTest, DrawMeshUsesFlagsOnlyForItsOwnCall) {
    clearWindow(0.25f, 0.25f, 0.25f, 1.0f);
    setOrtho2D();
    Mesh mesh{};
    mesh.list = glGenLists(1);
    glNewList(mesh.list, GL_COMPILE);
    glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
    glBegin(GL_TRIANGLES);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glEnd();
    glEndList();
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);

    drawMesh(&mesh, RF_ADDITIVE | RF_NO_DEPTH_TEST);

    EXPECT_TRUE(colourNear(readPixel(190, kBandBottom + 5), {191, 191, 191, 255}));
    EXPECT_TRUE(colourNear(readPixel(5, kBandBottom + 110), {64, 64, 64, 255})); // outside the triangle
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glDeleteLists(mesh.list, 1);
}

TEST_F(GlStateTest, TextureMatrixTransformsGoToTheNamedUnitOnly) {
    for (GLenum unit = 0; unit < 4; ++unit) {
        activeTextureARB(GL_TEXTURE0_ARB + unit);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
    }
    activeTextureARB(GL_TEXTURE0_ARB);
    glMatrixMode(GL_PROJECTION);

    translateTextureMatrix(2, 0.5f, 0.25f, 0.0f);
    rotateTextureMatrix(2, 90.0f, 0.0f, 0.0f, 1.0f);
    translateTextureMatrix(4, 1.0f, 1.0f, 1.0f); // no such unit: nothing happens
    rotateTextureMatrix(-1, 45.0f, 0.0f, 0.0f, 1.0f);

    EXPECT_EQ(getInteger(GL_MATRIX_MODE), GL_PROJECTION);
    EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
    for (GLenum unit = 0; unit < 4; ++unit) {
        activeTextureARB(GL_TEXTURE0_ARB + unit);
        const auto m = getMatrix(GL_TEXTURE_MATRIX);
        if (unit != 2) {
            EXPECT_TRUE(isIdentity(m)) << "unit " << unit;
            continue;
        }
        // Translation then rotation: (s, t) -> (-t + 0.5, s + 0.25).
        EXPECT_NEAR(m[0], 0.0f, 1e-6f);
        EXPECT_NEAR(m[1], 1.0f, 1e-6f);
        EXPECT_NEAR(m[4], -1.0f, 1e-6f);
        EXPECT_NEAR(m[12], 0.5f, 1e-6f);
        EXPECT_NEAR(m[13], 0.25f, 1e-6f);
    }
    activeTextureARB(GL_TEXTURE0_ARB);
    glMatrixMode(GL_MODELVIEW);
}
} // namespace
