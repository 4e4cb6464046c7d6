// The shared state routines read back from the drawing state, GL and the pixels: defaults,
// letterboxed clears, scene reset, save/restore, full-screen fills and flashes, fog, texture units
// and matrices, and the mesh draw call.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "assets/texture.h"
#include "geometry/mesh.h"
#include "gl_probe.h"
#include "gl_test_context.h"
#include "render/program_variants.h"
#include "render/render_flags.h"

namespace {
// 200 x 160 with a 0.75 letterbox: the band is rows 20..139.
constexpr int kWidth = 200;
constexpr int kHeight = 160;
// The 0.75 band of a 160-row window is 120 rows, with (160 - 120) / 2 = 20 rows below it.
constexpr int kBandBottom = 20;
constexpr int kBandHeight = 120;

// Sets every global these tests read to a known value and then calls resetGLState, so each test
// starts from the startup defaults that ResetSetsTheStartupDefaultsInTheStateAndInGl checks. The
// view is letterboxed to 0.75, and demoRunning is 0 so clearFrame does not count.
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
        compileProgramsOnDemand = true;
        resetMatrixStacks();
        resetGLState(nullptr);
    }
    // Drops the render target, which several tests point at a Texture on their own stack.
    void TearDown() override {
        demoRunning = 0;
        currentRenderTarget = nullptr;
    }
};

void drawQuadAtDepth(float x0, float x1, float z) {
    drawRectangle(x0, -1.0f, x1, 1.0f, z);
}

// The band is height × fraction rows, centred: 768 × 0.75 = 576 with (768 - 576) / 2 = 96 below
// it, and 600 × 0.75 = 450 with 75 below. A fraction of 1 leaves no bars.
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
    // A render target gets no band: the viewport is its used area from the corner, 0.625 × 1024 =
    // 640 by 0.75 × 512 = 384.
    Texture target{0, 0.625f, 0.75f, 1.0f, 1024, 512, RF_NO_MIPMAPS, 0, 0};
    currentRenderTarget = &target;
    setViewport();
    EXPECT_EQ(getViewport(), (std::array<GLint, 4>{0, 0, 640, 384}));
}

// Both the record and GL are spoilt before the reset, including switches set directly with
// glEnable and glFrontFace. The test therefore sees resetGLState set GL itself and not only the
// record.
TEST_F(GlStateTest, ResetSetsTheStartupDefaultsInTheStateAndInGl) {
    RenderState& s = renderState;
    s.cullFace = false;
    s.cullFront = true;
    s.blend = true;
    s.fog = true;
    s.depthLessEqual = false;
    s.depthWrite = false;
    s.units[0] = {true, TextureOp::Add, TexGen::SphereMap, 0, 0};
    s.flatShading = true;
    s.alphaTestGreater = true;
    s.colourMask[0] = false;
    setColour(0.1f, 0.2f, 0.3f, 0.4f);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_DITHER);
    glFrontFace(GL_CW);
    Texture target{0, 1.0f, 1.0f, 1.0f, 64, 64, 0, 0, 0};
    currentRenderTarget = &target;

    resetGLState(nullptr);

    EXPECT_TRUE(s.cullFace);
    EXPECT_FALSE(s.cullFront);
    EXPECT_FALSE(s.blend);
    EXPECT_FALSE(s.fog);
    EXPECT_TRUE(s.depthTest);
    EXPECT_TRUE(s.depthLessEqual);
    EXPECT_TRUE(s.depthWrite);
    EXPECT_FALSE(s.units[0].enabled);
    EXPECT_EQ(s.units[0].texGen, TexGen::Vertex);
    EXPECT_FALSE(s.flatShading);
    // The alpha test is on, with a function that passes everything.
    EXPECT_TRUE(s.alphaTest);
    EXPECT_FALSE(s.alphaTestGreater);
    EXPECT_EQ(s.colour[0] + s.colour[1] + s.colour[2] + s.colour[3], 4.0f);
    // The reset also drops the render target.
    EXPECT_EQ(currentRenderTarget, nullptr);
    // What GL holds now.
    EXPECT_EQ(getInteger(GL_FRONT_FACE), GL_CCW);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(getInteger(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(getInteger(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(getInteger(GL_DEPTH_WRITEMASK), GL_TRUE);
    EXPECT_FALSE(glIsEnabled(GL_DITHER));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
}

// With nullptr the reset keeps the pixels, so the red stays; with blackColour it clears, to alpha
// 0 as the read-back shows.
TEST_F(GlStateTest, ResetWithColourClears) {
    clearWindow(1.0f, 0.0f, 0.0f, 1.0f);
    resetGLState(nullptr);
    EXPECT_TRUE(colourNear(readPixel(100, 80), {255, 0, 0, 255}));
    resetGLState(blackColour);
    EXPECT_TRUE(colourNear(readPixel(100, 80), {0, 0, 0, 0}));
}

// A clear is not bounded by the viewport, so every clear reaches the bars; what the first eight
// running frames add is the count and the extra whole-window clear before the band's.
TEST_F(GlStateTest, ClearFrameCountsOnlyWhileRunningAndEndsOnTheBand) {
    // While not running, clearFrame still clears but leaves fullClearCount at 0.
    clearWindow(1.0f, 0.0f, 0.0f, 1.0f);
    clearFrame(blackColour);
    EXPECT_EQ(fullClearCount, 0);
    EXPECT_TRUE(colourNear(readPixel(100, 80), {0, 0, 0, 0}));

    demoRunning = 1;
    // Each frame first paints the whole window red, so black on the band's first and last rows (20
    // and 139) can only come from that frame's clear. The count rises by one each frame.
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
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(100, 80, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    // The depth buffer is cleared too, to the far value 1.
    EXPECT_EQ(depth, 1.0f);
    // The framebuffer was just bound directly with GL, outside the drawing state;
    // forgetAppliedState follows such raw GL calls here and in the other tests.
    forgetAppliedState();

    // With a render target the clear ends on its used area.
    Texture target{0, 0.5f, 0.25f, 1.0f, 256, 256, RF_NO_MIPMAPS, 0, 0};
    currentRenderTarget = &target;
    clearFrame(blackColour);
    EXPECT_EQ(getViewport(), (std::array<GLint, 4>{0, 0, 128, 64}));
}

// The record is spoilt on several units and in blend, fog, culling, colour mask and colour, and a
// render target is set. beginScene must restore all of it and drop the target, but clear only when
// given a colour.
TEST_F(GlStateTest, BeginSceneResetsStateAndClearsOnlyWhenAskedTo) {
    clearWindow(0.0f, 0.0f, 1.0f, 1.0f);
    RenderState& s = renderState;
    s.units[2].enabled = true;
    s.units[0].enabled = true;
    s.blend = true;
    s.fog = true;
    s.cullFace = false;
    s.colourMask[1] = false;
    s.colourMask[3] = false;
    setColour(0.0f, 0.0f, 0.0f, 0.0f);
    Texture target{0, 1.0f, 1.0f, 1.0f, 32, 32, 0, 0, 0};
    currentRenderTarget = &target;

    beginScene(nullptr);
    EXPECT_EQ(currentRenderTarget, nullptr);
    EXPECT_TRUE(colourNear(readPixel(100, 80), {0, 0, 255, 255})); // drawn over, not cleared
    EXPECT_FALSE(s.blend);
    EXPECT_FALSE(s.fog);
    EXPECT_TRUE(s.cullFace);
    EXPECT_TRUE(s.depthTest);
    for (int unit = 0; unit < 4; ++unit)
        EXPECT_FALSE(s.units[unit].enabled) << "unit " << unit;
    EXPECT_EQ(s.colour[0] + s.colour[1] + s.colour[2] + s.colour[3], 4.0f);
    EXPECT_TRUE(s.colourMask[0] && s.colourMask[1] && s.colourMask[2] && s.colourMask[3]);

    beginScene(blackColour);
    EXPECT_TRUE(colourNear(readPixel(100, 80), {0, 0, 0, 0}));
}

// Every field of the drawing state, named where two records differ; empty when they are the same.
std::string firstDifference(const RenderState& a, const RenderState& b) {
// Compares with == and returns the field's text as written, so a difference in an array reads
// "colourMask[i]" without the index. A field added to RenderState must be added here and to
// kFieldChanges, or the save/restore and hand-over tests cannot see it.
#define OSTRAVEL_SAME(field)                                                                                 \
    if (!(a.field == b.field)) return #field;
    OSTRAVEL_SAME(cullFace)
    OSTRAVEL_SAME(cullFront)
    OSTRAVEL_SAME(depthTest)
    OSTRAVEL_SAME(depthWrite)
    OSTRAVEL_SAME(depthLessEqual)
    OSTRAVEL_SAME(blend)
    OSTRAVEL_SAME(blendSource)
    OSTRAVEL_SAME(blendDestination)
    OSTRAVEL_SAME(stencilDecrement)
    for (int i = 0; i < 4; ++i) {
        OSTRAVEL_SAME(colourMask[i])
        OSTRAVEL_SAME(viewport[i])
        OSTRAVEL_SAME(colour[i])
        OSTRAVEL_SAME(fogColour[i])
    }
    OSTRAVEL_SAME(targetWithoutDepth)
    OSTRAVEL_SAME(multisampled)
    OSTRAVEL_SAME(alphaTest)
    OSTRAVEL_SAME(alphaTestGreater)
    OSTRAVEL_SAME(flatShading)
    OSTRAVEL_SAME(fog)
    OSTRAVEL_SAME(fogStart)
    OSTRAVEL_SAME(fogEnd)
    for (int i = 0; i < 3; ++i)
        OSTRAVEL_SAME(normal[i])
    for (int i = 0; i < kTextureUnitCount; ++i) {
        OSTRAVEL_SAME(units[i].enabled)
        OSTRAVEL_SAME(units[i].op)
        OSTRAVEL_SAME(units[i].texGen)
        OSTRAVEL_SAME(units[i].glName)
        OSTRAVEL_SAME(units[i].sampler)
    }
    OSTRAVEL_SAME(activeUnit)
#undef OSTRAVEL_SAME
    return "";
}

// One change to each field of the drawing state, away from the values resetGLState leaves.
struct FieldChange {
    const char* field;
    void (*change)(RenderState& s);
};
// Each field that firstDifference compares has one entry here. The units entries touch units 3, 1,
// 2, 0 and 1, so more than unit 0 is exercised.
const FieldChange kFieldChanges[] = {
    {"cullFace", [](RenderState& s) { s.cullFace = !s.cullFace; }},
    {"cullFront", [](RenderState& s) { s.cullFront = !s.cullFront; }},
    {"depthTest", [](RenderState& s) { s.depthTest = !s.depthTest; }},
    {"depthWrite", [](RenderState& s) { s.depthWrite = !s.depthWrite; }},
    {"depthLessEqual", [](RenderState& s) { s.depthLessEqual = !s.depthLessEqual; }},
    {"blend", [](RenderState& s) { s.blend = !s.blend; }},
    {"blendSource", [](RenderState& s) { s.blendSource = GL_DST_ALPHA; }},
    {"blendDestination", [](RenderState& s) { s.blendDestination = GL_ONE_MINUS_SRC_COLOR; }},
    {"stencilDecrement", [](RenderState& s) { s.stencilDecrement = !s.stencilDecrement; }},
    {"colourMask", [](RenderState& s) { s.colourMask[2] = !s.colourMask[2]; }},
    {"viewport", [](RenderState& s) { s.viewport[3] += 7; }},
    {"targetWithoutDepth", [](RenderState& s) { s.targetWithoutDepth = !s.targetWithoutDepth; }},
    {"multisampled", [](RenderState& s) { s.multisampled = !s.multisampled; }},
    {"alphaTest", [](RenderState& s) { s.alphaTest = !s.alphaTest; }},
    {"alphaTestGreater", [](RenderState& s) { s.alphaTestGreater = !s.alphaTestGreater; }},
    {"flatShading", [](RenderState& s) { s.flatShading = !s.flatShading; }},
    {"fog", [](RenderState& s) { s.fog = !s.fog; }},
    {"fogColour", [](RenderState& s) { s.fogColour[1] = 0.25f; }},
    {"fogStart", [](RenderState& s) { s.fogStart = 3.0f; }},
    {"fogEnd", [](RenderState& s) { s.fogEnd = 9.0f; }},
    {"colour", [](RenderState& s) { s.colour[0] = 0.5f; }},
    {"normal", [](RenderState& s) { s.normal[1] = -1.0f; }},
    {"units.enabled", [](RenderState& s) { s.units[3].enabled = !s.units[3].enabled; }},
    {"units.op", [](RenderState& s) { s.units[1].op = TextureOp::AddSigned; }},
    {"units.texGen", [](RenderState& s) { s.units[2].texGen = TexGen::ReflectionMap; }},
    {"units.glName", [](RenderState& s) { s.units[0].glName = 1234; }},
    {"units.sampler", [](RenderState& s) { s.units[1].sampler = 77; }},
    {"activeUnit", [](RenderState& s) { s.activeUnit = 3; }},
};

// For each field the test saves, changes, checks that the change is seen, restores, and requires
// the whole record to equal what it was before. The assert stops the test if a change matches the
// reset value, since that round trip would prove nothing.
TEST_F(GlStateTest, PopStateRestoresEveryFieldAndTheMatrices) {
    for (const FieldChange& c : kFieldChanges) {
        const RenderState before = renderState;
        pushState();
        c.change(renderState);
        ASSERT_NE(firstDifference(before, renderState), "") << c.field << ": the change changes nothing";
        popState();
        EXPECT_EQ(firstDifference(before, renderState), "") << "after changing " << c.field;
    }

    // All three matrices are first made different from identity, so a pop that left identity
    // behind would fail.
    loadIdentity(projectionMatrix);
    scaleMatrix(projectionMatrix, 2.0f, 2.0f, 2.0f);
    loadIdentity(textureMatrix[0]);
    translateMatrix(textureMatrix[0], 0.5f, 0.0f, 0.0f);
    loadIdentity(modelviewMatrix);
    translateMatrix(modelviewMatrix, 0.0f, 3.0f, 0.0f);
    const auto projection = getMatrix(projectionMatrix);
    const auto texture = getMatrix(textureMatrix[0]);
    const auto modelview = getMatrix(modelviewMatrix);
    pushState();
    // Flags and identity matrices set between the push and the pop must all be undone.
    applyRenderFlags(RF_ADDITIVE | RF_NO_CULL | RF_ALPHA_BLEND);
    loadIdentity(textureMatrix[0]);
    loadIdentity(projectionMatrix);
    loadIdentity(modelviewMatrix);
    popState();
    EXPECT_EQ(getMatrix(projectionMatrix), projection);
    EXPECT_EQ(getMatrix(textureMatrix[0]), texture);
    EXPECT_EQ(getMatrix(modelviewMatrix), modelview);
}

// applyStateToGl must send the record to GL without writing anything back into it.
TEST_F(GlStateTest, HandingTheStateToGlChangesNoFieldOfIt) {
    GLuint names[kTextureUnitCount];
    glGenTextures(kTextureUnitCount, names);
    applyStateToGl();
    // Each change applied on top of what GL holds: textures bound on other units than the one
    // selected make GL switch units to bind them.
    for (const FieldChange& c : kFieldChanges) {
        // glName is skipped because the loop below sets every unit's texture name itself.
        if (std::string(c.field) == "units.glName" || std::string(c.field) == "units.sampler") continue;
        // Changes are not undone, so each round applies on top of every earlier one.
        c.change(renderState);
        for (int unit = 0; unit < kTextureUnitCount; ++unit)
            renderState.units[unit].glName = names[(unit + renderState.viewport[3]) % kTextureUnitCount];
        renderState.viewport[3] += 1;
        const RenderState before = renderState;
        applyStateToGl();
        EXPECT_EQ(firstDifference(before, renderState), "") << "after changing " << c.field;
        // After binding on other units, GL must be left with the state's own active unit selected.
        EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE), static_cast<GLint>(GL_TEXTURE0 + renderState.activeUnit))
            << "after changing " << c.field;
    }
    // Two flags the loop flipped are set back before the applied state is forgotten.
    renderState.multisampled = false;
    renderState.targetWithoutDepth = false;
    forgetAppliedState();
    glDeleteTextures(kTextureUnitCount, names);
}

// beginOverlay replaces the caller's modelview (translated first to prove this) and the projection
// with identity, keeps the letterbox band, and turns culling and depth testing off. With
// RF_MULTIPLY the destination factor GL_SRC_COLOR scales what is already drawn by the drawn
// colour.
TEST_F(GlStateTest, OverlayViewIsTheLetterboxWithFlatDepthAndNoCulling) {
    translateMatrix(modelviewMatrix, 1.0f, 2.0f, 3.0f);
    beginOverlay(RF_FLAT | RF_MULTIPLY);
    EXPECT_EQ(getViewport(), (std::array<GLint, 4>{0, kBandBottom, kWidth, kBandHeight}));
    // The orthographic view (-1, 1, -1, 1, 1, -1) is the identity.
    EXPECT_TRUE(isIdentity(getMatrix(projectionMatrix)));
    EXPECT_TRUE(isIdentity(getMatrix(modelviewMatrix)));
    EXPECT_FALSE(renderState.cullFace);
    EXPECT_FALSE(renderState.depthTest);
    EXPECT_FALSE(renderState.flatShading);
    EXPECT_TRUE(renderState.blend);
    EXPECT_EQ(renderState.blendDestination, static_cast<uint32_t>(GL_SRC_COLOR));
}

// GL takes the first uploaded row as the bottom one, so red and green are the bottom texels and
// blue and white the top ones. The texture is uploaded through unit 1, then each unit in turn
// draws the quad, and the band's four corners must show the same four colours for both.
TEST_F(GlStateTest, FullScreenQuadGivesBothUnitsTheSameCoordinates) {
    // A 2 x 2 texture with a different colour per texel, sampled nearest.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    GLuint name = 0;
    glGenTextures(1, &name);
    bindUnitTexture(1, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    for (int unit : {0, 1}) {
        SCOPED_TRACE(unit);
        clearWindow(0.0f, 0.0f, 0.0f, 0.0f);
        loadIdentity(textureMatrix[unit]);
        beginOverlay(0);
        bindUnitTexture(unit, name);
        renderState.units[unit] = {true, TextureOp::Replace, TexGen::Vertex, name, 0};
        drawFullScreenQuad();
        renderState.units[unit].enabled = false;
        // (0, 0) lands bottom left.
        EXPECT_TRUE(colourNear(readPixel(10, kBandBottom + 10), {255, 0, 0, 255}));
        EXPECT_TRUE(colourNear(readPixel(190, kBandBottom + 10), {0, 255, 0, 255}));
        EXPECT_TRUE(colourNear(readPixel(10, kBandBottom + 110), {0, 0, 255, 255}));
        EXPECT_TRUE(colourNear(readPixel(190, kBandBottom + 110), {255, 255, 255, 255}));
    }
    bindUnitTexture(0, 0);
    bindUnitTexture(1, 0);
    glDeleteTextures(1, &name);
}

// The half-grey multiply fill changes the right strip (depth 0.75) to 0.5 × 255 ≈ 128 and leaves
// the left strip (depth 0.25) and the bars white. The projection is set to a scale first to check
// that fillScreen puts the caller's projection back.
TEST_F(GlStateTest, MultiplyFillDarkensOnlyPixelsAtLeastHalfwayDeep) {
    clearWindow(1.0f, 1.0f, 1.0f, 1.0f);
    // Left half near (depth 0.25), right half far (depth 0.75), both white.
    setOrtho2D();
    applyRenderFlags(0);
    setColour(1.0f, 1.0f, 1.0f, 1.0f);
    drawQuadAtDepth(-1.0f, 0.0f, -0.5f);
    drawQuadAtDepth(0.0f, 1.0f, 0.5f);
    const auto projection = getMatrix(projectionMatrix);
    loadIdentity(projectionMatrix);
    scaleMatrix(projectionMatrix, 0.5f, 0.5f, 0.5f);
    const auto scaled = getMatrix(projectionMatrix);

    fillScreen(0.5f, 0.5f, 0.5f, 1.0f, RF_MULTIPLY);

    EXPECT_TRUE(colourNear(readPixel(50, 80), {255, 255, 255, 255}));
    EXPECT_TRUE(colourNear(readPixel(150, 80), {128, 128, 128, 255}));
    EXPECT_TRUE(colourNear(readPixel(150, 5), {255, 255, 255, 255})); // bars are outside the view
    EXPECT_EQ(getMatrix(projectionMatrix), scaled);
    EXPECT_NE(scaled, projection);
}

// The expected values fit intensity × (1 - the fractional part of time × 2, times 4), floored at
// 0. At t = 0.0625 that is 0.5 × (1 - 0.125 × 4) = 0.25; at 0.125 it reaches 0, and it repeats
// every half second.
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

// Fog from 0 to 0.001 would turn the whole fill black, so light reaching the picture shows that
// flashScreen turned fog off. The expected 0.45 is the grey 0.2 plus the flash's 0.25 at t =
// 0.0625, and fog and depth testing stay off afterwards.
TEST_F(GlStateTest, FlashAddsWhiteOverThePicture) {
    clearWindow(0.2f, 0.2f, 0.2f, 1.0f);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    setFog(black, 0.0f, 0.001f);
    renderState.depthTest = true;
    flashScreen(0.0625f, 0.5f, 2.0f, 4.0f);
    EXPECT_TRUE(colourNear(readPixel(100, 80), {byteOf(0.45), byteOf(0.45), byteOf(0.45), 255}));
    EXPECT_FALSE(renderState.fog);
    EXPECT_FALSE(renderState.depthTest);
}

// Only the enabled switch is cleared, while op and texture name stay. The last loop puts the units
// back to the reset values.
TEST_F(GlStateTest, DisablingUnitsTurnsEveryUnitOffAndKeepsWhatIsBound) {
    for (TextureUnit& unit : renderState.units)
        unit = {true, TextureOp::Add, TexGen::EyeLinear, 7, 0};
    disableTextureUnits();
    for (int unit = 0; unit < 4; ++unit) {
        EXPECT_FALSE(renderState.units[unit].enabled) << "unit " << unit;
        EXPECT_EQ(renderState.units[unit].op, TextureOp::Add) << "unit " << unit;
        EXPECT_EQ(renderState.units[unit].glName, 7u) << "unit " << unit;
    }
    for (TextureUnit& unit : renderState.units)
        unit = {false, TextureOp::Modulate, TexGen::Vertex, 0, 0};
}

// Fog mixes towards its colour with the distance from the eye: none before the start, all of it at
// the end, linear between.
TEST_F(GlStateTest, FogIsLinearInTheEyeDistanceWithTheGivenColour) {
    const float colour[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // At 30 the fog is (30 - 10) / (50 - 10) = 0.5 of the way to blue, so red and green fall to
    // 128 and blue stays 255. At 5, before the start, the quad stays white; at 60, past the end,
    // it is all blue.
    struct {
        float distance;
        Rgba expected;
    } cases[] = {{5.0f, {255, 255, 255, 255}}, {30.0f, {128, 128, 255, 255}}, {60.0f, {0, 0, 255, 255}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        clearWindow(0.0f, 0.0f, 0.0f, 0.0f);
        setViewport();
        loadIdentity(projectionMatrix);
        perspectiveMatrix(projectionMatrix, 90.0, 16.0 / 9.0, 1.0, 100.0);
        loadIdentity(modelviewMatrix);
        applyRenderFlags(RF_NO_CULL);
        disableTextureUnits();
        setFog(colour, 10.0f, 50.0f);
        setColour(1.0f, 1.0f, 1.0f, 1.0f);
        // The quad lies flat at z = -distance straight ahead, so at the centre pixel its distance
        // from the eye is the case's distance.
        drawRectangle(-c.distance, -c.distance, c.distance, c.distance, -c.distance);
        EXPECT_TRUE(colourNear(readPixel(100, 80), c.expected));
    }
    EXPECT_TRUE(renderState.fog);
    EXPECT_EQ(renderState.fogStart, 10.0f);
    EXPECT_EQ(renderState.fogEnd, 50.0f);
    disableFog();
}

// The flags act for this draw only: the triangle adds 0.5 to the 0.25 grey, giving 0.75 × 255 ≈
// 191, and afterwards blend, depth test and culling read as before. The triangle (-1,-1), (1,-1),
// (1,1) covers the lower right half, so the upper left pixel stays at 64.
TEST_F(GlStateTest, DrawMeshUsesFlagsOnlyForItsOwnCall) {
    clearWindow(0.25f, 0.25f, 0.25f, 1.0f);
    setOrtho2D();
    const float positions[9] = {-1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    const float colours[9] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    const int32_t indices[3] = {0, 1, 2};
    Mesh mesh{};
    mesh.gpu = uploadMesh(Primitive::Triangles,
                          VertexInput{positions, 3, nullptr, colours, 3, nullptr, 0, nullptr, 3}, indices, 3);
    renderState.blend = false;
    renderState.cullFace = true;

    drawMesh(&mesh, RF_ADDITIVE | RF_NO_DEPTH_TEST);

    EXPECT_TRUE(colourNear(readPixel(190, kBandBottom + 5), {191, 191, 191, 255}));
    EXPECT_TRUE(colourNear(readPixel(5, kBandBottom + 110), {64, 64, 64, 255})); // outside the triangle
    EXPECT_FALSE(renderState.blend);
    EXPECT_TRUE(renderState.depthTest);
    EXPECT_TRUE(renderState.cullFace);
}

// Unit numbers 4 and -1 lie outside the units and must change nothing. The translation and
// rotation must reach unit 2's texture matrix and leave the modelview and projection as identity.
TEST_F(GlStateTest, TextureMatrixTransformsGoToTheNamedUnitOnly) {
    translateTextureMatrix(2, 0.5f, 0.25f, 0.0f);
    rotateTextureMatrix(2, 90.0f, 0.0f, 0.0f, 1.0f);
    translateTextureMatrix(4, 1.0f, 1.0f, 1.0f); // no such unit: nothing happens
    rotateTextureMatrix(-1, 45.0f, 0.0f, 0.0f, 1.0f);

    EXPECT_TRUE(isIdentity(getMatrix(modelviewMatrix)));
    EXPECT_TRUE(isIdentity(getMatrix(projectionMatrix)));
    for (int unit = 0; unit < 4; ++unit) {
        const auto m = getMatrix(textureMatrix[unit]);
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
}
} // namespace
