// Textures the program fills itself: solid and blank textures, the set-up textures, render targets.
#include <gtest/gtest.h>

#include <vector>

#include "assets/texture.h"
#include "gl_probe.h"
#include "gl_test_context.h"
#include "render/texture_binding.h"

namespace {
// Reads the whole level back as RGBA bytes, with the buffer sized from that level's own width and
// height, and returns the texel at byte 0, which is column 0 of texture row 0.
Rgba firstTexel(const Texture* texture, int level) {
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    // forgetAppliedState follows the direct GL bind and read, the same as in the other GL probes
    // in these tests.
    forgetAppliedState();
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

class GeneratedTextureTest : public ::testing::Test {
  protected:
    // Each test gets a fresh 64 x 48 context and sets demoRunning and viewportFraction again,
    // because other tests change them and the texture code reads them.
    void SetUp() override {
        openTestGlContext(64, 48);
        demoRunning = 0;
        viewportFraction = 1.0f;
    }
};

TEST_F(GeneratedTextureTest, SolidTextureHasItsColourOnEveryLevel) {
    // Each texture made counts as one loading step, so the count is taken before the call and
    // compared after it.
    const int32_t stepsBefore = loadingSteps;
    // Arguments: size 16 x 4, colour 10, 20, 30, 40, scales 0.5, 0.25 and 2.0, and no flags, so
    // the texture is mipmapped.
    Texture* texture = makeSolidTexture(16, 4, 10, 20, 30, 40, 0.5f, 0.25f, 2.0f, 0);
    EXPECT_EQ(loadingSteps, stepsBefore + 1);
    EXPECT_EQ(texture->width, 16);
    EXPECT_EQ(texture->height, 4);
    EXPECT_EQ(texture->scaleS, 0.5f);
    EXPECT_EQ(texture->scaleT, 0.25f);
    EXPECT_EQ(texture->scaleR, 2.0f);
    // A full chain down to 1 x 1: 16x4, 8x2, 4x1, 2x1, 1x1.
    const GLint widths[] = {16, 8, 4, 2, 1, 0};
    // Each level halves the width and stops at 1, and a level past the chain reports width 0,
    // which the sixth entry checks.
    for (int level = 0; level < 6; ++level)
        EXPECT_EQ(levelWidth(texture, level), widths[level]) << level;
    // Only levels 0 to 4 are read, because level 5 does not exist.
    for (int level = 0; level < 5; ++level)
        EXPECT_EQ(firstTexel(texture, level), (Rgba{10, 20, 30, 40})) << level;
}

TEST_F(GeneratedTextureTest, BlankTextureWithoutMipmapsIsOneTransparentLevel) {
    // Of the three flags given, only RF_NO_MIPMAPS stays on the texture; the clamp and blend bits
    // are dropped.
    Texture* texture = makeBlankTexture(1024, 512, 0.75f, 1.0f, 1.0f, RF_NO_MIPMAPS | RF_CLAMP | RF_MULTIPLY);
    EXPECT_EQ(texture->flags, RF_NO_MIPMAPS);
    EXPECT_EQ(levelWidth(texture, 0), 1024);
    // A width of 0 at level 1 shows that only one level was uploaded.
    EXPECT_EQ(levelWidth(texture, 1), 0);
    // A blank texture is filled with zeros, which is transparent black.
    EXPECT_EQ(firstTexel(texture, 0), (Rgba{0, 0, 0, 0}));
}

TEST_F(GeneratedTextureTest, StartupTexturesAreThreeStepsEndingWithWhite) {
    const int32_t stepsBefore = loadingSteps;
    makeStartupTextures();
    // Three textures are made, and each one is one loading step.
    EXPECT_EQ(loadingSteps, stepsBefore + 3);
    ASSERT_NE(whiteTexture, nullptr);
    EXPECT_EQ(whiteTexture->width, 1);
    EXPECT_EQ(whiteTexture->height, 1);
    EXPECT_EQ(whiteTexture->flags, RF_NO_MIPMAPS);
    EXPECT_EQ(levelWidth(whiteTexture, 1), 0);
    EXPECT_EQ(firstTexel(whiteTexture, 0), (Rgba{255, 255, 255, 255}));
}

// Each scale is the used part of the screen divided by the copy texture size of 1024 x 512,
// clamped to 1. For example, 800 x 600 at 0.75 gives 800 / 1024 = 0.78125 and 600 * 0.75 = 450, so
// 450 / 512 = 0.87890625. For 1024 x 768 at 0.75, the height part 576 / 512 is clamped to 1.
TEST_F(GeneratedTextureTest, ScreenCopyScalesClampToTheTextureSize) {
    const struct {
        int width, height;
        float fraction;
        float scaleS, scaleT;
    } cases[] = {
        {1920, 1080, 1.0f, 1.0f, 1.0f},
        {1024, 768, 0.75f, 1.0f, 1.0f},
        {800, 600, 0.75f, 0.78125f, 0.87890625f},
        {640, 480, 0.9f, 0.625f, 432.0f / 512.0f},
    };
    for (const auto& c : cases) {
        screenWidth = c.width;
        screenHeight = c.height;
        viewportFraction = c.fraction;
        float scaleS = 0.0f, scaleT = 0.0f;
        screenCopyScales(&scaleS, &scaleT);
        EXPECT_EQ(scaleS, c.scaleS) << c.width;
        EXPECT_EQ(scaleT, c.scaleT) << c.width;
    }
}

TEST_F(GeneratedTextureTest, RenderTargetsAreFourSteps) {
    screenWidth = 800;
    screenHeight = 600;
    viewportFraction = 0.75f;
    const int32_t stepsBefore = loadingSteps;
    // Four steps: the three screen copies and target256.
    makeRenderTargets();
    EXPECT_EQ(loadingSteps, stepsBefore + 4);
    // The copies take their scales from the 800 x 600 screen at 0.75, as in the screenCopyScales
    // case with the same numbers.
    for (const Texture* copy : {screenCopyA, screenCopyB, screenCopyC}) {
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->width, 1024);
        EXPECT_EQ(copy->height, 512);
        EXPECT_EQ(copy->scaleS, 0.78125f);
        EXPECT_EQ(copy->scaleT, 0.87890625f);
        EXPECT_EQ(copy->flags, RF_NO_MIPMAPS);
    }
    // Each copy gets its own GL texture.
    EXPECT_NE(screenCopyA->glName, screenCopyB->glName);
    ASSERT_NE(target256, nullptr);
    EXPECT_EQ(target256->width, 256);
    EXPECT_EQ(target256->scaleT, 1.0f);
    // Level 1 has width 0, so target256 has no mipmaps.
    EXPECT_EQ(levelWidth(target256, 1), 0);
}
} // namespace
