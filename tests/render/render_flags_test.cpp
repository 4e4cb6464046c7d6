// The render-flags word read back from the drawing state and GL: culling, depth, blending, alpha test,
// shading, stencil.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "gl_probe.h"
#include "gl_test_context.h"
#include "render/render_flags.h"

namespace {
// Each row pairs a flag word with the GL and renderState settings expected after it is applied.
// The cull face and blend factors are compared only when cull or blend is expected on, so rows
// with those off hold 0 there.
struct FlagCase {
    const char* name;
    RenderFlags flags;
    bool cull;
    GLenum cullFace; // checked when cull is on
    bool depthTest;
    bool depthWrites;
    bool blend;
    GLenum blendSource; // checked when blend is on
    GLenum blendDestination;
    bool alphaTest;
    bool flat;
};

// Rows that combine two flags record which one takes effect: "multiply wins over screen" expects
// multiply's GL_ZERO, GL_SRC_COLOR. The ~RF_STATE_MASK row requires every bit outside the mask to
// leave the defaults: back-face culling, depth test and writes, and no blend.
constexpr FlagCase kCases[] = {
    {"nothing", 0, true, GL_BACK, true, true, false, 0, 0, false, false},
    {"unassigned bit 0x4000", 0x4000, true, GL_BACK, true, true, false, 0, 0, false, false},
    {"bits of other readers", ~RF_STATE_MASK, true, GL_BACK, true, true, false, 0, 0, false, false},
    {"additive wins over alpha blend", 0x2400, true, GL_BACK, true, true, true, GL_ONE, GL_ONE, false, false},
    {"additive", RF_ADDITIVE, true, GL_BACK, true, true, true, GL_ONE, GL_ONE, false, false},
    {"inverse multiply", RF_INVERSE_MULTIPLY, true, GL_BACK, true, true, true, GL_ZERO,
     GL_ONE_MINUS_SRC_COLOR, false, false},
    {"invert", RF_INVERT, true, GL_BACK, true, true, true, GL_ONE_MINUS_DST_COLOR, GL_ZERO, false, false},
    {"multiply", RF_MULTIPLY, true, GL_BACK, true, true, true, GL_ZERO, GL_SRC_COLOR, false, false},
    {"alpha blend", RF_ALPHA_BLEND, true, GL_BACK, true, true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
     true, false},
    {"inverse destination alpha", RF_INVERSE_DEST_ALPHA_BLEND, true, GL_BACK, true, true, true,
     GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA, false, false},
    {"destination alpha", RF_DEST_ALPHA_BLEND, true, GL_BACK, true, true, true, GL_DST_ALPHA,
     GL_ONE_MINUS_DST_ALPHA, false, false},
    {"screen", RF_SCREEN, true, GL_BACK, true, true, true, GL_ONE, GL_ONE_MINUS_SRC_COLOR, false, false},
    {"exclusion", RF_EXCLUSION, true, GL_BACK, true, true, true, GL_ONE_MINUS_DST_COLOR,
     GL_ONE_MINUS_SRC_COLOR, false, false},
    {"multiply wins over screen", RF_MULTIPLY | RF_SCREEN, true, GL_BACK, true, true, true, GL_ZERO,
     GL_SRC_COLOR, false, false},
    {"destination alpha rows in order", RF_DEST_ALPHA_BLEND | RF_INVERSE_DEST_ALPHA_BLEND, true, GL_BACK,
     true, true, true, GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA, false, false},
    {"no cull", RF_NO_CULL, false, 0, true, true, false, 0, 0, false, false},
    {"cull front", RF_CULL_FRONT, true, GL_FRONT, true, true, false, 0, 0, false, false},
    {"no cull beats cull front", RF_NO_CULL | RF_CULL_FRONT, false, 0, true, true, false, 0, 0, false, false},
    {"no depth test", RF_NO_DEPTH_TEST, true, GL_BACK, false, false, false, 0, 0, false, false},
    {"no depth write", RF_NO_DEPTH_WRITE, true, GL_BACK, true, false, false, 0, 0, false, false},
    {"no depth test and no write", RF_NO_DEPTH_TEST | RF_NO_DEPTH_WRITE, true, GL_BACK, false, false, false,
     0, 0, false, false},
    {"flat", RF_FLAT, true, GL_BACK, true, true, false, 0, 0, false, true},
};

// The opposite of what most words ask for, so every setting must be made by the routine.
void dirtyState(bool flat) {
    RenderState& s = renderState;
    s.cullFace = false;
    s.cullFront = true;
    s.depthTest = false;
    s.depthLessEqual = true;
    s.depthWrite = false;
    s.blend = true;
    s.blendSource = GL_SRC_ALPHA_SATURATE;
    s.blendDestination = GL_CONSTANT_COLOR;
    s.alphaTest = true;
    s.alphaTestGreater = false;
    // Set opposite to the expected value, so a routine that never touches flat shading fails the
    // check at the end.
    s.flatShading = !flat;
    // Pushed to GL so the later read-back starts from GL holding the opposite values, not from the
    // context's defaults.
    applyStateToGl();
}

class RenderFlagsTest : public ::testing::TestWithParam<FlagCase> {
  protected:
    void SetUp() override { openTestGlContext(64, 48); }
};

TEST_P(RenderFlagsTest, SetsStateFromWord) {
    const FlagCase& c = GetParam();
    // Order matters. The state is dirtied first, then applyRenderFlags changes only renderState.
    // The GL queries below see the result only after applyStateToGl.
    dirtyState(c.flat);
    applyRenderFlags(c.flags);
    applyStateToGl();

    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), c.cull);
    if (c.cull) {
        // GL reports the mode as a GLint, so the expected enum is cast to compare.
        EXPECT_EQ(getInteger(GL_CULL_FACE_MODE), static_cast<GLint>(c.cullFace));
    }
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), c.depthTest);
    EXPECT_EQ(getInteger(GL_DEPTH_WRITEMASK), c.depthWrites ? GL_TRUE : GL_FALSE);
    // Blended layers pass at equal depth; opaque drawing keeps the strict test.
    EXPECT_EQ(getInteger(GL_DEPTH_FUNC), c.blend ? GL_LEQUAL : GL_LESS);
    EXPECT_EQ(glIsEnabled(GL_BLEND), c.blend);
    if (c.blend) {
        EXPECT_EQ(getInteger(GL_BLEND_SRC), static_cast<GLint>(c.blendSource));
        EXPECT_EQ(getInteger(GL_BLEND_DST), static_cast<GLint>(c.blendDestination));
    }
    // The alpha test (alpha > 0) and flat shading are the shaders' part of the state.
    EXPECT_EQ(renderState.alphaTest, c.alphaTest);
    // dirtyState left alphaTestGreater false, so a row expecting the alpha test also requires the
    // routine to set the comparison.
    if (c.alphaTest) {
        EXPECT_TRUE(renderState.alphaTestGreater);
    }
    EXPECT_EQ(renderState.flatShading, c.flat);
}

// gtest parameter names may hold only letters, digits and underscores. "no cull beats cull front"
// becomes "no_cull_beats_cull_front".
INSTANTIATE_TEST_SUITE_P(Words, RenderFlagsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FlagCase>& info) {
                             std::string name = info.param.name;
                             // The cast to unsigned char keeps isalnum away from negative char
                             // values.
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

TEST(RenderFlagsStencil, DecrementEnablesStencilAndOnlyResetTurnsItOff) {
    openTestGlContext(64, 48);
    // Starts from reset state, so the stencil test seen next can only have come from the decrement
    // flag.
    resetGLState(nullptr);
    applyRenderFlags(RF_STENCIL_DECREMENT);
    applyStateToGl();
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_EQ(getInteger(GL_STENCIL_FUNC), GL_ALWAYS);
    // The reference and mask read back clamped to the buffer's bits, and the window has none.
    EXPECT_EQ(getInteger(GL_STENCIL_FAIL), GL_KEEP);
    EXPECT_EQ(getInteger(GL_STENCIL_PASS_DEPTH_FAIL), GL_KEEP);
    EXPECT_EQ(getInteger(GL_STENCIL_PASS_DEPTH_PASS), GL_DECR);

    applyRenderFlags(0);
    applyStateToGl();
    // A word without the stencil bit leaves the stencil test on; only resetGLState turns it off.
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    resetGLState(nullptr);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

// Worked blends with destination 0.5. Additive: 0.25 + 0.5 = 0.75. Multiply: 0.5 * 0.5 = 0.25.
// Inverse multiply: 0.5 * (1 - 0.75) = 0.125. Screen: 0.5 + 0.5 * (1 - 0.5) = 0.75. With no flags
// the source 0.25 replaces the picture.
TEST(RenderFlagsPixels, AdditiveAndMultiplyCombineWithThePicture) {
    openTestGlContext(64, 48);
    viewportFraction = 1.0f;
    currentRenderTarget = nullptr;
    resetGLState(nullptr);
    setOrtho2D();
    struct {
        RenderFlags flags;
        float source;
        float destination;
        float expected;
    } cases[] = {
        {RF_ADDITIVE, 0.25f, 0.5f, 0.75f},
        {RF_MULTIPLY, 0.5f, 0.5f, 0.25f},
        {RF_INVERSE_MULTIPLY, 0.75f, 0.5f, 0.125f},
        {RF_SCREEN, 0.5f, 0.5f, 0.75f},
        {0, 0.25f, 0.5f, 0.25f},
    };
    for (const auto& c : cases) {
        clearWindow(c.destination, c.destination, c.destination, 1.0f);
        // No depth test, so depth left from earlier rectangles cannot stop this one from landing.
        applyRenderFlags(c.flags | RF_NO_DEPTH_TEST);
        setColour(c.source, c.source, c.source, 1.0f);
        drawRectangle(-1.0f, -1.0f, 1.0f, 1.0f);
        const int e = byteOf(c.expected);
        // (32, 24) is the centre of the 64 x 48 window, inside the full-view rectangle.
        const Rgba p = readPixel(32, 24);
        // Alpha is set to 0 on both sides, so only the three colour channels are compared.
        EXPECT_TRUE(colourNear({p[0], p[1], p[2], 0}, {e, e, e, 0})) << "flags " << c.flags;
    }
}
} // namespace
