// Texture binding read back: parameters, coordinate generation, unit operations by state and by
// pixels, and the screen copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/texture.h"
#include "gl_probe.h"
#include "gl_test_context.h"
#include "message_box_recorder.h"
#include "render/program_variants.h"
#include "render/render_flags.h"
#include "render/texture_binding.h"

namespace {
// Tests the texture binding helpers against a live GL context, reading back both GL state and
// drawn pixels. Each row of ParameterCase gives the render flags passed in and the expected
// minification filter, magnification filter, wrap mode for both S and T, and coordinate generation
// for the active unit. The fixture opens one fixed-size window and resets the shared render
// globals before every test. Helpers that bind with raw GL calls go around renderState and call
// forgetAppliedState straight afterwards. Pixel tests use 1 x 1 textures or coordinates that are
// the same at every corner, so every pixel of the quad has one known colour.
struct ParameterCase {
    const char* name;
    RenderFlags flags;
    GLint minFilter;
    GLint magFilter;
    GLint wrap;
    TexGen texGen;
};

// The rows also fix which flag wins when two are set. RF_NO_MIPMAPS drops the mipmap part of the
// minification filter. RF_NEAREST wins over RF_TRILINEAR. Sphere map and planar XZ win over eye
// linear, and eye linear wins over reflection map. The last row sets every bit outside
// RF_TEXTURE_MASK and must give the same result as "plain".
constexpr ParameterCase kParameterCases[] = {
    {"plain", 0, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_REPEAT, TexGen::Vertex},
    {"no mipmaps", RF_NO_MIPMAPS, GL_LINEAR, GL_LINEAR, GL_REPEAT, TexGen::Vertex},
    {"trilinear", RF_TRILINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT, TexGen::Vertex},
    {"trilinear without mipmaps", RF_TRILINEAR | RF_NO_MIPMAPS, GL_LINEAR, GL_LINEAR, GL_REPEAT,
     TexGen::Vertex},
    {"nearest", RF_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, GL_REPEAT, TexGen::Vertex},
    {"nearest without mipmaps", RF_NEAREST | RF_NO_MIPMAPS, GL_NEAREST, GL_NEAREST, GL_REPEAT,
     TexGen::Vertex},
    {"nearest ignores trilinear", RF_NEAREST | RF_TRILINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, GL_REPEAT,
     TexGen::Vertex},
    {"clamp", RF_CLAMP, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_CLAMP_TO_EDGE, TexGen::Vertex},
    {"sphere map", RF_SPHERE_MAP, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_REPEAT, TexGen::SphereMap},
    {"sphere map beats eye linear", RF_SPHERE_MAP | RF_EYE_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR,
     GL_REPEAT, TexGen::SphereMap},
    {"planar beats eye linear", RF_PLANAR_XZ | RF_EYE_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_REPEAT,
     TexGen::PlanarXZ},
    {"eye linear", RF_EYE_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_REPEAT, TexGen::EyeLinear},
    {"eye linear beats reflection", RF_EYE_LINEAR | RF_REFLECTION_MAP, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR,
     GL_REPEAT, TexGen::EyeLinear},
    {"reflection map", RF_REFLECTION_MAP, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_REPEAT,
     TexGen::ReflectionMap},
    {"bits of other readers", ~RF_TEXTURE_MASK, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_REPEAT,
     TexGen::Vertex},
};

// Reads from whichever texture is bound to GL_TEXTURE_2D on the active unit. The value starts at 0
// because GL leaves the output untouched when the query fails.
GLint texParameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// A parameter of the texture object named, as GL holds it.
GLint parameterOf(uint32_t name, GLenum parameter) {
    // Binding by name lets a test read a texture that is not bound on the active unit, such as b
    // on unit 1 or the white texture on unit 2.
    glBindTexture(GL_TEXTURE_2D, name);
    const GLint value = texParameter(parameter);
    forgetAppliedState();
    return value;
}

// A 1 x 1 texture of one colour, single level.
Texture* solidTexture(int r, int g, int b, int a, float scale = 1.0f) {
    // The scale goes to both the S and T scales, so solidTexture(..., 0.5f) leaves 0.5 in element
    // 0 of its unit's texture matrix.
    Texture* texture = makeSolidTexture(1, 1, r, g, b, a, scale, scale, 1.0f, RF_NO_MIPMAPS);
    return texture;
}

// One size for the whole file: the screen copy needs more than 640 x 384, and a window resized
// within a process may keep its old buffer size for a while.
constexpr int kWindowWidth = 700;
// At 700 x 420 the window is larger than the 640 x 384 screen copy in both directions, so texel
// (699, 419) in the ScreenCopy test lies inside the window but outside the copied block.
constexpr int kWindowHeight = 420;

class TextureBindingTest : public ::testing::Test {
  protected:
    // Every test in the process shares these globals, so each is reset here and no test inherits
    // state left by an earlier one.
    void SetUp() override {
        openTestGlContext(kWindowWidth, kWindowHeight);
        demoRunning = 1; // no loading-bar frames from the textures made here
        viewportFraction = 1.0f;
        currentRenderTarget = nullptr;
        compileProgramsOnDemand = true;
        resetMatrixStacks();
        resetGLState(nullptr);
    }
    // ScreenCopy does not use this fixture and resets demoRunning on its own.
    void TearDown() override {
        demoRunning = 0;
        currentRenderTarget = nullptr;
    }

    // One quad over the view drawn untested, unculled and unblended with a vertex colour and
    // coordinates (s0, t0) on unit 0 and (s1, t1) on unit 1.
    void drawQuad(const float (&colour)[4], float s0 = 0.5f, float s1 = 0.5f) {
        setOrtho2D();
        applyRenderFlags(RF_NO_CULL | RF_NO_DEPTH_TEST);
        setColour(colour[0], colour[1], colour[2], colour[3]);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        // Every corner of a unit gets the same coordinate, so each unit samples a single spot. On
        // the 2 x 1 cross-fade texture, s = 0.25 picks the left texel and s = 0.75 picks the right
        // one.
        const float coords0[4][2] = {{s0, 0.5f}, {s0, 0.5f}, {s0, 0.5f}, {s0, 0.5f}};
        const float coords1[4][2] = {{s1, 0.5f}, {s1, 0.5f}, {s1, 0.5f}, {s1, 0.5f}};
        drawVertices(Primitive::Quads, VertexInput{&corners[0][0], 2, nullptr, nullptr, 0, &coords0[0][0], 2,
                                                   &coords1[0][0], 4});
    }
};

class TextureParametersTest : public TextureBindingTest,
                              public ::testing::WithParamInterface<ParameterCase> {};

// Unit 1 first gets a mirrored wrap, a nearest-mipmap-linear filter and sphere-map generation.
// Each expected value must therefore be written by setTextureParameters rather than left over from
// defaults. The test then checks that only unit 1's generation changed.
TEST_P(TextureParametersTest, FlagsSetFilterWrapAndGeneration) {
    const ParameterCase& c = GetParam();
    GLuint name = 0;
    glGenTextures(1, &name);
    bindUnitTexture(1, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
    renderState.units[1].texGen = TexGen::SphereMap;

    setTextureParameters(c.flags);

    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), c.minFilter);
    EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), c.magFilter);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), c.wrap);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_T), c.wrap);
    // The coordinates of the active unit, and only its.
    EXPECT_EQ(renderState.units[1].texGen, c.texGen);
    EXPECT_EQ(renderState.units[0].texGen, TexGen::Vertex);
    // The texture is unbound from unit 1 before it is deleted.
    bindUnitTexture(1, 0);
    glDeleteTextures(1, &name);
}

// GoogleTest names may hold only letters, digits and underscores, so spaces become underscores,
// for example "no mipmaps" becomes no_mipmaps.
INSTANTIATE_TEST_SUITE_P(Words, TextureParametersTest, ::testing::ValuesIn(kParameterCases),
                         [](const ::testing::TestParamInfo<ParameterCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (ch == ' ') ch = '_';
                             }
                             return name;
                         });

// All four units start enabled and unit 2 is selected, so bindTexture must select unit 0 itself
// and disable units 1 to 3. The scales 0.5, 0.25 and 2.0 appear on the matrix diagonal at elements
// 0, 5 and 10.
TEST_F(TextureBindingTest, BindTextureUsesUnitZeroWithItsScalesAndCreationFlags) {
    Texture* texture = makeBlankTexture(64, 32, 0.5f, 0.25f, 2.0f, RF_NO_MIPMAPS);
    for (TextureUnit& unit : renderState.units)
        unit.enabled = true;
    selectTextureUnit(2);

    bindTexture(texture, RF_CLAMP);

    const TextureUnit& unit0 = renderState.units[0];
    EXPECT_EQ(renderState.activeUnit, 0);
    EXPECT_TRUE(unit0.enabled);
    EXPECT_EQ(unit0.op, TextureOp::Modulate);
    EXPECT_EQ(unit0.glName, texture->glName);
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture->glName));
    // The texture's own RF_NO_MIPMAPS joins the caller's RF_CLAMP.
    EXPECT_EQ(parameterOf(texture->glName, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(parameterOf(texture->glName, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    const auto m = getMatrix(textureMatrix[0]);
    EXPECT_EQ(m[0], 0.5f);
    EXPECT_EQ(m[5], 0.25f);
    EXPECT_EQ(m[10], 2.0f);
    for (int unit = 1; unit < 4; ++unit)
        EXPECT_FALSE(renderState.units[unit].enabled) << "unit " << unit;

    // Flags 0 on a single-level texture: linear both ways, repeating, no generation; scales of 1
    // give an identity matrix.
    Texture* plain = solidTexture(255, 255, 255, 255);
    // Unit 0 is set to eye linear first, so the Vertex generation checked below must come from
    // bindTexture with flags 0.
    renderState.units[0].texGen = TexGen::EyeLinear;
    bindTexture(plain, 0);
    EXPECT_EQ(parameterOf(plain->glName, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(parameterOf(plain->glName, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(parameterOf(plain->glName, GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(renderState.units[0].texGen, TexGen::Vertex);
    EXPECT_TRUE(isIdentity(getMatrix(textureMatrix[0])));
}

// Four calls produce five messages, so one call reports twice. bindTwoTextures is the only call
// given two null textures.
TEST_F(TextureBindingTest, NullTexturesAreReportedAndNothingIsBound) {
    ContinuableErrors continuable;
    bindTexture(nullptr, 0);
    bindTwoTextures(nullptr, 0, nullptr, 0, 0);
    copyScreenToTexture(nullptr);
    bindCrossFadeTexture(nullptr, 0);
    ASSERT_EQ(recordedMessages().size(), 5u);
    for (const RecordedMessage& message : recordedMessages()) {
        EXPECT_EQ(message.text, "error: NULL texture");
        EXPECT_EQ(message.icon, MessageIcon::Error);
    }
    for (const TextureUnit& unit : renderState.units) {
        EXPECT_FALSE(unit.enabled);
        EXPECT_EQ(unit.glName, 0u);
    }
}

// The combine flags for bindTwoTextures, with the operation each flag set must leave on unit 0 and
// on unit 1.
struct CombineCase {
    const char* name;
    RenderFlags combineFlags;
    TextureOp unit0;
    TextureOp unit1;
};

// Unit 3 is re-enabled on every pass, so each call must disable it again. The RF_NEAREST given for
// b shows up as b's magnification filter, and the scales 0.5 and 0.25 show up in the matrices of
// units 0 and 1. Only alpha blend changes unit 0, from Modulate to Replace.
TEST_F(TextureBindingTest, TwoTexturesCombineAsTheFlagsSay) {
    Texture* a = solidTexture(255, 255, 255, 255, 0.5f);
    Texture* b = solidTexture(255, 255, 255, 255, 0.25f);
    const CombineCase cases[] = {
        {"none", 0, TextureOp::Modulate, TextureOp::Previous},
        {"additive", RF_ADDITIVE, TextureOp::Modulate, TextureOp::Add},
        {"additive beats multiply", RF_ADDITIVE | RF_MULTIPLY, TextureOp::Modulate, TextureOp::Add},
        {"multiply", RF_MULTIPLY, TextureOp::Modulate, TextureOp::Modulate},
        {"signed add", RF_SIGNED_ADD, TextureOp::Modulate, TextureOp::AddSigned},
        {"alpha blend", RF_ALPHA_BLEND, TextureOp::Replace, TextureOp::Interpolate},
        {"signed add beats alpha blend", RF_SIGNED_ADD | RF_ALPHA_BLEND, TextureOp::Replace,
         TextureOp::AddSigned},
    };
    for (const CombineCase& c : cases) {
        SCOPED_TRACE(c.name);
        renderState.units[3].enabled = true;
        bindTwoTextures(a, 0, b, RF_NEAREST, c.combineFlags);
        EXPECT_EQ(renderState.activeUnit, 0);
        const TextureUnit& unit0 = renderState.units[0];
        const TextureUnit& unit1 = renderState.units[1];
        EXPECT_TRUE(unit0.enabled);
        EXPECT_EQ(unit0.glName, a->glName);
        EXPECT_EQ(unit0.op, c.unit0);
        EXPECT_EQ(getMatrix(textureMatrix[0])[0], 0.5f);
        EXPECT_TRUE(unit1.enabled);
        EXPECT_EQ(unit1.glName, b->glName);
        EXPECT_EQ(parameterOf(b->glName, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
        EXPECT_EQ(unit1.op, c.unit1);
        EXPECT_EQ(getMatrix(textureMatrix[1])[0], 0.25f);
        EXPECT_FALSE(renderState.units[2].enabled);
        EXPECT_FALSE(renderState.units[3].enabled);
    }
}

TEST_F(TextureBindingTest, TwoTexturesByPixels) {
    // A = (0.8, 0.4, 0.2), B = (0.25, 0.5, 0.75); 1 x 1 textures give the same texel everywhere.
    Texture* a = solidTexture(204, 102, 51, 255);
    Texture* b = solidTexture(64, 128, 191, 255);
    const struct {
        const char* name;
        RenderFlags combineFlags;
        float colour[4];
        Rgba expected;
    } cases[] = {
        // A times the vertex colour; B has no effect.
        {"none", 0, {0.5f, 1.0f, 1.0f, 1.0f}, {102, 102, 51, 255}},
        // A unmodulated weighted by the vertex alpha, B by one minus it.
        {"alpha blend", RF_ALPHA_BLEND, {0.5f, 0.5f, 0.5f, 0.25f}, {99, 121, 156, 255}},
        // A + B - 0.5
        {"signed add", RF_SIGNED_ADD, {1.0f, 1.0f, 1.0f, 1.0f}, {141, 103, 114, 255}},
        {"additive", RF_ADDITIVE, {1.0f, 1.0f, 1.0f, 1.0f}, {255, 230, 242, 255}},
        {"multiply", RF_MULTIPLY, {1.0f, 1.0f, 1.0f, 1.0f}, {51, 51, 38, 255}},
    };
    for (const auto& c : cases) {
        clearWindow(0, 0, 0, 0);
        bindTwoTextures(a, 0, b, 0, c.combineFlags);
        drawQuad(c.colour);
        disableTextureUnits();
        // The quad has one colour everywhere, so any pixel inside it will do.
        const Rgba pixel = readPixel(32, 24);
        // Compare colour only: alpha follows the same function on the alpha channel.
        EXPECT_TRUE(colourNear({pixel[0], pixel[1], pixel[2], 255}, c.expected, 3)) << c.name;
    }
}

// The texture keeps its 0.5 scales, yet all three matrices must be identity. RF_CLAMP reaches only
// the two units holding the texture, and the white texture on unit 2 keeps GL_REPEAT. whiteTexture
// is set here because the cross-fade binding reads it.
TEST_F(TextureBindingTest, CrossFadeSetsThreeUnits) {
    whiteTexture = solidTexture(255, 255, 255, 255);
    Texture* texture = makeBlankTexture(64, 64, 0.5f, 0.5f, 1.0f, 0);
    renderState.units[3].enabled = true;

    bindCrossFadeTexture(texture, RF_CLAMP);

    EXPECT_EQ(renderState.activeUnit, 0);
    const GLuint names[3] = {texture->glName, texture->glName, whiteTexture->glName};
    const TextureOp ops[3] = {TextureOp::Replace, TextureOp::Interpolate, TextureOp::Tint};
    const GLint wrap[3] = {GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_REPEAT};
    for (int unit = 0; unit < 3; ++unit) {
        SCOPED_TRACE(unit);
        EXPECT_TRUE(renderState.units[unit].enabled);
        EXPECT_EQ(renderState.units[unit].glName, names[unit]);
        EXPECT_EQ(renderState.units[unit].op, ops[unit]);
        EXPECT_EQ(parameterOf(names[unit], GL_TEXTURE_WRAP_S), wrap[unit]);
        EXPECT_TRUE(isIdentity(getMatrix(textureMatrix[unit]))); // no scale on this binding
    }
    EXPECT_FALSE(renderState.units[3].enabled);
}

TEST_F(TextureBindingTest, CrossFadeWeightsUnitZeroByVertexAlphaAndTints) {
    whiteTexture = solidTexture(255, 255, 255, 255);
    // Two texels side by side: red on the left, blue on the right, sampled nearest.
    Texture* texture = makeBlankTexture(2, 1, 1.0f, 1.0f, 1.0f, RF_NO_MIPMAPS);
    // Two RGBA texels: red on the left, blue on the right. Eight bytes make one row, and that row
    // needs no unpack padding.
    const uint8_t texels[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    bindUnitTexture(0, texture->glName);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE, texels);

    const struct {
        float colour[4];
        Rgba expected;
    } cases[] = {
        {{1.0f, 1.0f, 1.0f, 0.25f}, {64, 0, 191, 255}}, // a quarter of unit 0's red, the rest blue
        {{1.0f, 1.0f, 1.0f, 1.0f}, {255, 0, 0, 255}},   // unit 0 alone
        {{0.5f, 1.0f, 1.0f, 1.0f}, {128, 0, 0, 255}},   // tinted by the vertex colour
        {{1.0f, 1.0f, 0.5f, 0.0f}, {0, 0, 128, 255}},   // unit 1 alone, tinted
    };
    for (const auto& c : cases) {
        clearWindow(0, 0, 0, 0);
        bindCrossFadeTexture(texture, RF_NEAREST | RF_CLAMP);
        drawQuad(c.colour, 0.25f, 0.75f);
        disableTextureUnits();
        EXPECT_TRUE(colourNear(readPixel(32, 24), c.expected, 3)) << c.colour[3];
    }
}

// Uses no fixture, so this test opens the context and sets and restores demoRunning itself. The
// texture scales are the used block over the texture size: 640/1024 = 0.625 and 384/512 = 0.75.
TEST(ScreenCopy, CopiesTheUsedBlockFromTheLowerLeftCorner) {
    openTestGlContext(kWindowWidth, kWindowHeight);
    demoRunning = 1;
    Texture* texture = makeBlankTexture(1024, 512, 0.625f, 0.75f, 1.0f, RF_NO_MIPMAPS);
    clearWindow(0.0f, 1.0f, 0.0f, 1.0f);
    currentRenderTarget = nullptr;

    copyScreenToTexture(texture);

    EXPECT_EQ(renderState.activeUnit, 0);
    EXPECT_EQ(renderState.units[0].glName, texture->glName);
    EXPECT_EQ(getMatrix(textureMatrix[0])[0], 0.625f);
    // The texels are stored row-major with 4 bytes each, starting at the bottom row, so texel (x,
    // y) begins at (y·1024 + x)·4.
    std::vector<uint8_t> texels(1024 * 512 * 4);
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    forgetAppliedState();
    auto texel = [&](int x, int y) {
        const uint8_t* p = &texels[(static_cast<size_t>(y) * 1024 + x) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    // 640 x 384 copied, the rest still blank.
    EXPECT_EQ(texel(0, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(texel(639, 383), (Rgba{0, 255, 0, 255}));
    // Texels just past 640 in x or 384 in y are still zero, which shows the copy is limited to the
    // used block and not to the 700 x 420 window.
    EXPECT_EQ(texel(640, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(texel(0, 384), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(texel(699, 419), (Rgba{0, 0, 0, 0}));
    demoRunning = 0;
}
} // namespace
