// Texture binding read back: parameters, coordinate generation, combiners by state and by pixels,
// and the screen copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/texture.h"
#include "gl_probe.h"
#include "gl_test_context.h"
#include "message_box_recorder.h"
#include "render/render_flags.h"
#include "render/texture_binding.h"

namespace {
struct ParameterCase {
    const char* name;
    RenderFlags flags;
    GLint minFilter;
    GLint magFilter;
    GLint wrap;
    bool genS, genT, genR;
    GLint genMode; // checked on S when generation is on
};

constexpr ParameterCase kParameterCases[] = {
    {"plain", 0, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_REPEAT, false, false, false, 0},
    {"no mipmaps", RF_NO_MIPMAPS, GL_LINEAR, GL_LINEAR, GL_REPEAT, false, false, false, 0},
    {"trilinear", RF_TRILINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT, false, false, false, 0},
    {"trilinear without mipmaps", RF_TRILINEAR | RF_NO_MIPMAPS, GL_LINEAR, GL_LINEAR, GL_REPEAT, false, false,
     false, 0},
    {"nearest", RF_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, GL_REPEAT, false, false, false, 0},
    {"nearest without mipmaps", RF_NEAREST | RF_NO_MIPMAPS, GL_NEAREST, GL_NEAREST, GL_REPEAT, false, false,
     false, 0},
    {"nearest ignores trilinear", RF_NEAREST | RF_TRILINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, GL_REPEAT,
     false, false, false, 0},
    {"clamp", RF_CLAMP, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_CLAMP_TO_EDGE, false, false, false, 0},
    {"sphere map", RF_SPHERE_MAP, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_REPEAT, true, true, false,
     GL_SPHERE_MAP},
    {"sphere map beats eye linear", RF_SPHERE_MAP | RF_EYE_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR,
     GL_REPEAT, true, true, false, GL_SPHERE_MAP},
    {"planar beats eye linear", RF_PLANAR_XZ | RF_EYE_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_REPEAT,
     true, true, false, GL_OBJECT_LINEAR},
    {"eye linear", RF_EYE_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_REPEAT, true, true, false,
     GL_EYE_LINEAR},
    {"eye linear beats reflection", RF_EYE_LINEAR | RF_REFLECTION_MAP, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR,
     GL_REPEAT, true, true, false, GL_EYE_LINEAR},
    {"reflection map", RF_REFLECTION_MAP, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_REPEAT, true, true, true,
     GL_REFLECTION_MAP},
    {"bits of other readers", ~RF_TEXTURE_MASK, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_REPEAT, false, false,
     false, 0},
};

GLint texParameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

GLint texEnv(GLenum name) {
    GLint value = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, name, &value);
    return value;
}

GLint boundTexture() {
    return getInteger(GL_TEXTURE_BINDING_2D);
}

void selectUnit(int unit) {
    activeTextureARB(GL_TEXTURE0_ARB + unit);
}

// A 1 x 1 texture of one colour, single level.
Texture* solidTexture(int r, int g, int b, int a, float scale = 1.0f) {
    Texture* texture = makeSolidTexture(1, 1, r, g, b, a, scale, scale, 1.0f, RF_NO_MIPMAPS);
    return texture;
}

// One size for the whole file: the screen copy needs more than 640 x 384, and a window resized
// within a process may keep its old buffer size for a while.
constexpr int kWindowWidth = 700;
constexpr int kWindowHeight = 420;

class TextureBindingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        openTestGlContext(kWindowWidth, kWindowHeight);
        demoRunning = 1; // no loading-bar frames from the textures made here
        viewportFraction = 1.0f;
        currentRenderTarget = nullptr;
        resetGLState(nullptr);
    }
    void TearDown() override {
        demoRunning = 0;
        currentRenderTarget = nullptr;
    }

    // One quad over the view drawn untested, unculled and unblended with a vertex colour and
    // coordinates (s0, t0) on unit 0 and (s1, t1) on unit 1.
    void drawQuad(const float (&colour)[4], float s0 = 0.5f, float s1 = 0.5f) {
        setOrtho2D();
        applyRenderFlags(RF_NO_CULL | RF_NO_DEPTH_TEST);
        glColor4fv(colour);
        glBegin(GL_QUADS);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& corner : corners) {
            multiTexCoord2fARB(GL_TEXTURE0_ARB, s0, 0.5f);
            multiTexCoord2fARB(GL_TEXTURE1_ARB, s1, 0.5f);
            multiTexCoord2fARB(GL_TEXTURE2_ARB, 0.5f, 0.5f);
            glVertex2f(corner[0], corner[1]);
        }
        glEnd();
    }
};

class TextureParametersTest : public TextureBindingTest,
                              public ::testing::WithParamInterface<ParameterCase> {};

TEST_P(TextureParametersTest, FlagsSetFilterWrapAndGeneration) {
    const ParameterCase& c = GetParam();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
    for (GLenum gen : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
        glEnable(gen);

    setTextureParameters(c.flags);

    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), c.minFilter);
    EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), c.magFilter);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), c.wrap);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_T), c.wrap);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_S), c.genS);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_T), c.genT);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_R), c.genR);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_Q));
    if (c.genS) {
        GLint mode = 0;
        glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
        EXPECT_EQ(mode, c.genMode);
        glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &mode);
        EXPECT_EQ(mode, c.genMode);
    }
    if (c.genMode == GL_OBJECT_LINEAR) {
        float plane[4];
        glGetTexGenfv(GL_S, GL_OBJECT_PLANE, plane);
        EXPECT_EQ(std::vector<float>(plane, plane + 4), (std::vector<float>{1, 0, 0, 0}));
        glGetTexGenfv(GL_T, GL_OBJECT_PLANE, plane);
        EXPECT_EQ(std::vector<float>(plane, plane + 4), (std::vector<float>{0, 0, 1, 0}));
    }
    glDeleteTextures(1, &name);
}

INSTANTIATE_TEST_SUITE_P(Words, TextureParametersTest, ::testing::ValuesIn(kParameterCases),
                         [](const ::testing::TestParamInfo<ParameterCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (ch == ' ') ch = '_';
                             }
                             return name;
                         });

TEST_F(TextureBindingTest, BindTextureUsesUnitZeroWithItsScalesAndCreationFlags) {
    Texture* texture = makeBlankTexture(64, 32, 0.5f, 0.25f, 2.0f, RF_NO_MIPMAPS);
    for (int unit = 0; unit < 4; ++unit) {
        selectUnit(unit);
        glEnable(GL_TEXTURE_2D);
    }
    selectUnit(2);
    glMatrixMode(GL_PROJECTION);

    bindTexture(texture, RF_CLAMP);

    EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
    EXPECT_EQ(getInteger(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(boundTexture(), static_cast<GLint>(texture->glName));
    // The texture's own RF_NO_MIPMAPS joins the caller's RF_CLAMP.
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(texEnv(GL_TEXTURE_ENV_MODE), GL_MODULATE);
    float colour[4];
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
    EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f);
    const auto m = getMatrix(GL_TEXTURE_MATRIX);
    EXPECT_EQ(m[0], 0.5f);
    EXPECT_EQ(m[5], 0.25f);
    EXPECT_EQ(m[10], 2.0f);
    for (int unit = 1; unit < 4; ++unit) {
        selectUnit(unit);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "unit " << unit;
    }
    selectUnit(0);

    // Flags 0 on a single-level texture: linear both ways, repeating, no generation; scales of 1
    // give an identity matrix.
    Texture* plain = solidTexture(255, 255, 255, 255);
    glEnable(GL_TEXTURE_GEN_S);
    bindTexture(plain, 0);
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_TRUE(isIdentity(getMatrix(GL_TEXTURE_MATRIX)));
}

TEST_F(TextureBindingTest, NullTexturesAreReportedAndNothingIsBound) {
    ContinuableErrors continuable;
    glBindTexture(GL_TEXTURE_2D, 0);
    bindTexture(nullptr, 0);
    bindTwoTextures(nullptr, 0, nullptr, 0, 0);
    copyScreenToTexture(nullptr);
    bindCrossFadeTexture(nullptr, 0);
    ASSERT_EQ(recordedMessages().size(), 5u);
    for (const RecordedMessage& message : recordedMessages()) {
        EXPECT_EQ(message.text, "error: NULL texture");
        EXPECT_EQ(message.icon, MessageIcon::Error);
    }
    EXPECT_EQ(boundTexture(), 0);
}

struct CombineCase {
    const char* name;
    RenderFlags combineFlags;
    GLint unit0Rgb;
    GLint unit1Rgb;
};

TEST_F(TextureBindingTest, TwoTexturesCombineAsTheFlagsSay) {
    Texture* a = solidTexture(255, 255, 255, 255, 0.5f);
    Texture* b = solidTexture(255, 255, 255, 255, 0.25f);
    const CombineCase cases[] = {
        {"none", 0, GL_MODULATE, GL_REPLACE},
        {"additive", RF_ADDITIVE, GL_MODULATE, GL_ADD},
        {"additive beats multiply", RF_ADDITIVE | RF_MULTIPLY, GL_MODULATE, GL_ADD},
        {"multiply", RF_MULTIPLY, GL_MODULATE, GL_MODULATE},
        {"signed add", RF_SIGNED_ADD, GL_MODULATE, GL_ADD_SIGNED},
        {"alpha blend", RF_ALPHA_BLEND, GL_REPLACE, GL_INTERPOLATE},
        {"signed add beats alpha blend", RF_SIGNED_ADD | RF_ALPHA_BLEND, GL_REPLACE, GL_ADD_SIGNED},
    };
    for (const CombineCase& c : cases) {
        SCOPED_TRACE(c.name);
        selectUnit(3);
        glEnable(GL_TEXTURE_2D);
        selectUnit(0);
        bindTwoTextures(a, 0, b, RF_NEAREST, c.combineFlags);
        EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
        EXPECT_EQ(getInteger(GL_MATRIX_MODE), GL_MODELVIEW);
        EXPECT_EQ(boundTexture(), static_cast<GLint>(a->glName));
        EXPECT_EQ(texEnv(GL_TEXTURE_ENV_MODE), GL_COMBINE);
        EXPECT_EQ(texEnv(GL_COMBINE_RGB), c.unit0Rgb);
        EXPECT_EQ(texEnv(GL_COMBINE_ALPHA), c.unit0Rgb);
        EXPECT_EQ(texEnv(GL_SOURCE0_RGB), GL_TEXTURE);
        EXPECT_EQ(getMatrix(GL_TEXTURE_MATRIX)[0], 0.5f);
        selectUnit(1);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_EQ(boundTexture(), static_cast<GLint>(b->glName));
        EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
        EXPECT_EQ(texEnv(GL_COMBINE_RGB), c.unit1Rgb);
        EXPECT_EQ(texEnv(GL_COMBINE_ALPHA), c.unit1Rgb);
        EXPECT_EQ(texEnv(GL_SOURCE0_RGB), GL_PREVIOUS);
        EXPECT_EQ(texEnv(GL_SOURCE1_RGB), GL_TEXTURE);
        if (c.unit1Rgb == GL_INTERPOLATE) {
            EXPECT_EQ(texEnv(GL_SOURCE2_RGB), GL_PRIMARY_COLOR);
            EXPECT_EQ(texEnv(GL_OPERAND2_RGB), GL_SRC_ALPHA);
            EXPECT_EQ(texEnv(GL_OPERAND2_ALPHA), GL_SRC_ALPHA);
        }
        EXPECT_EQ(getMatrix(GL_TEXTURE_MATRIX)[0], 0.25f);
        selectUnit(3);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        selectUnit(0);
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
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        bindTwoTextures(a, 0, b, 0, c.combineFlags);
        drawQuad(c.colour);
        disableTextureUnits();
        const Rgba pixel = readPixel(32, 24);
        // Compare colour only: alpha follows the same function on the alpha channel.
        EXPECT_TRUE(colourNear({pixel[0], pixel[1], pixel[2], 255}, c.expected, 3)) << c.name;
    }
}

TEST_F(TextureBindingTest, CrossFadeSetsThreeUnits) {
    whiteTexture = solidTexture(255, 255, 255, 255);
    Texture* texture = makeBlankTexture(64, 64, 0.5f, 0.5f, 1.0f, 0);
    selectUnit(3);
    glEnable(GL_TEXTURE_2D);
    selectUnit(0);

    bindCrossFadeTexture(texture, RF_CLAMP);

    EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
    const GLuint names[3] = {texture->glName, texture->glName, whiteTexture->glName};
    const GLint rgb[3] = {GL_REPLACE, GL_INTERPOLATE, GL_MODULATE};
    const GLint alpha[3] = {GL_REPLACE, GL_INTERPOLATE, GL_REPLACE};
    const GLint wrap[3] = {GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_REPEAT};
    for (int unit = 0; unit < 3; ++unit) {
        SCOPED_TRACE(unit);
        selectUnit(unit);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_EQ(boundTexture(), static_cast<GLint>(names[unit]));
        EXPECT_EQ(texEnv(GL_TEXTURE_ENV_MODE), GL_COMBINE);
        EXPECT_EQ(texEnv(GL_COMBINE_RGB), rgb[unit]);
        EXPECT_EQ(texEnv(GL_COMBINE_ALPHA), alpha[unit]);
        EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), wrap[unit]);
        EXPECT_TRUE(isIdentity(getMatrix(GL_TEXTURE_MATRIX))); // no scale on this binding
    }
    selectUnit(1);
    EXPECT_EQ(texEnv(GL_SOURCE0_RGB), GL_PREVIOUS);
    EXPECT_EQ(texEnv(GL_SOURCE2_ALPHA), GL_PRIMARY_COLOR);
    EXPECT_EQ(texEnv(GL_OPERAND2_RGB), GL_SRC_ALPHA);
    selectUnit(2);
    EXPECT_EQ(texEnv(GL_SOURCE1_RGB), GL_PRIMARY_COLOR);
    EXPECT_EQ(texEnv(GL_SOURCE0_ALPHA), GL_PREVIOUS);
    selectUnit(3);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    selectUnit(0);
}

TEST_F(TextureBindingTest, CrossFadeWeightsUnitZeroByVertexAlphaAndTints) {
    whiteTexture = solidTexture(255, 255, 255, 255);
    // Two texels side by side: red on the left, blue on the right, sampled nearest.
    Texture* texture = makeBlankTexture(2, 1, 1.0f, 1.0f, 1.0f, RF_NO_MIPMAPS);
    const uint8_t texels[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    glBindTexture(GL_TEXTURE_2D, texture->glName);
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
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        bindCrossFadeTexture(texture, RF_NEAREST | RF_CLAMP);
        drawQuad(c.colour, 0.25f, 0.75f);
        disableTextureUnits();
        EXPECT_TRUE(colourNear(readPixel(32, 24), c.expected, 3)) << c.colour[3];
    }
}

TEST(ScreenCopy, CopiesTheUsedBlockFromTheLowerLeftCorner) {
    openTestGlContext(kWindowWidth, kWindowHeight);
    demoRunning = 1;
    Texture* texture = makeBlankTexture(1024, 512, 0.625f, 0.75f, 1.0f, RF_NO_MIPMAPS);
    clearWindow(0.0f, 1.0f, 0.0f, 1.0f);
    glMatrixMode(GL_PROJECTION);

    copyScreenToTexture(texture);

    EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
    EXPECT_EQ(getInteger(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(texture->glName));
    EXPECT_EQ(getMatrix(GL_TEXTURE_MATRIX)[0], 0.625f);
    std::vector<uint8_t> texels(1024 * 512 * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    auto texel = [&](int x, int y) {
        const uint8_t* p = &texels[(static_cast<size_t>(y) * 1024 + x) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    // 640 x 384 copied, the rest still blank.
    EXPECT_EQ(texel(0, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(texel(639, 383), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(texel(640, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(texel(0, 384), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(texel(699, 419), (Rgba{0, 0, 0, 0}));
    demoRunning = 0;
}
} // namespace
