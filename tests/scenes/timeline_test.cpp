// The timeline's scene calls, capture flags and cross-fades, recorded and read back as pixels.
#include <gtest/gtest.h>

#include <vector>

#include "assets/texture.h"
#include "gl_test_context.h"
#include "platform/gl.h"
#include "render/render_flags.h"
#include "render/texture_binding.h"
#include "scenes/scenes.h"
#include "shell/app.h"
#include "scenes/scene_resources.h"
#include "text/font.h"

namespace {
struct SceneCall {
    char scene;
    float t;
    int32_t captureFlags;
    Texture* target;
    float ease0, ease1;
};
std::vector<SceneCall> calls;

// Outgoing scenes leave white in their target; every scene shows black on screen.
void recordScene(char scene, float t, const float* extra, int32_t captureFlags, Texture* target) {
    calls.push_back({scene, t, captureFlags, target, extra ? extra[0] : -1.0f, extra ? extra[1] : -1.0f});
    beginScene(blackColour);
    if ((captureFlags & SCENE_COPY_OUT) && target) {
        currentRenderTarget = target;
        fillScreen(1.0f, 1.0f, 1.0f, 1.0f, 0);
        copyScreenToTexture(target);
        beginScene(blackColour);
    }
}
} // namespace

void drawOpeningScene(float t, float, const float* extra, int32_t, int32_t flags, Texture* target) {
    recordScene('A', t, extra, flags, target);
}
void drawPlanetScene(float t, float, const float* extra, int32_t, int32_t flags, Texture* target) {
    recordScene('B', t, extra, flags, target);
}
void drawHollowWorldScene(float t, float, const float* extra, int32_t, int32_t flags, Texture* target) {
    recordScene('C', t, extra, flags, target);
}
void drawFinaleScene(float t, float, const float* extra, int32_t, int32_t flags, Texture* target) {
    recordScene('D', t, extra, flags, target);
}

class Timeline : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        openTestGlContext(320, 180);
        viewportFraction = 1.0f;
        demoRunning = 1;
        makeRenderTargets();
        // A white overlay multiplies nothing away; the font comes from the data pack.
        leiskaTexture = makeSolidTexture(4, 4, 255, 255, 255, 255, 1.0f, 1.0f, 1.0f, RF_NO_MIPMAPS);
        font = loadFont("data/neuropol.jpg", "data/neuropol_a.jpg", nullptr, fontCharacterTable);
    }
    void SetUp() override { calls.clear(); }

    // Grey level of the picture's centre.
    static int centreGrey() {
        uint8_t pixel[4];
        glReadPixels(160, 90, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return pixel[1];
    }
};

TEST_F(Timeline, CrossFadeIntoThePlanet) {
    timelineFrameAt(3.6f);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].scene, 'A');
    EXPECT_FLOAT_EQ(calls[0].t, 3.6f);
    EXPECT_EQ(calls[0].captureFlags, SCENE_COPY_OUT);
    EXPECT_EQ(calls[0].target, screenCopyB);
    EXPECT_EQ(calls[1].scene, 'B');
    EXPECT_NEAR(calls[1].t, -0.4f, 1e-6);
    EXPECT_EQ(calls[1].ease0, 0.0f);
    EXPECT_EQ(calls[1].ease1, 0.0f);
    // Scene A's white copy over black at brightness and alpha 0.6: 0.6 x 0.6 of white.
    EXPECT_NEAR(centreGrey(), 0.36 * 255, 3);
}

TEST_F(Timeline, AtThreeAndThreeQuartersThePlanetRunsAlone) {
    timelineFrameAt(3.75f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].scene, 'B');
    EXPECT_EQ(calls[0].captureFlags, 0);
    EXPECT_EQ(calls[0].target, nullptr);
    EXPECT_EQ(calls[0].ease0, 0.0f);
    EXPECT_EQ(calls[0].ease1, 0.0f);
    EXPECT_LE(centreGrey(), 1);
}

TEST_F(Timeline, CrossFadeIntoTheFinaleStopsAtHalfBrightness) {
    timelineFrameAt(17.9f);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].scene, 'C');
    EXPECT_NEAR(calls[0].t, 3.9f, 1e-5);
    EXPECT_EQ(calls[0].captureFlags, SCENE_COPY_OUT);
    EXPECT_EQ(calls[0].target, screenCopyB);
    EXPECT_EQ(calls[1].scene, 'D');
    EXPECT_NEAR(calls[1].t, -0.1f, 1e-5);
    EXPECT_EQ(calls[1].captureFlags, 0);
    EXPECT_NEAR(centreGrey(), 0.7 * 0.7 * 255, 3);
}

TEST_F(Timeline, FromEighteenTheFinaleRunsWithoutTheOverlay) {
    timelineFrameAt(18.0f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].scene, 'D');
    EXPECT_EQ(calls[0].t, 0.0f);
    EXPECT_LE(centreGrey(), 1);
}

TEST_F(Timeline, HollowWorldRunsWithoutCaptureBeforeItsLastQuarter) {
    timelineFrameAt(15.0f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].scene, 'C');
    EXPECT_EQ(calls[0].captureFlags, 0);
    EXPECT_EQ(calls[0].target, nullptr);
}

TEST_F(Timeline, PlanetIntroEaseStartsAfterThreeAndThreeQuarters) {
    timelineFrameAt(3.9f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_GT(calls[0].ease0, 0.0f);
    EXPECT_GT(calls[0].ease1, calls[0].ease0);
}

TEST_F(Timeline, TitleIsBrightAroundTheCentre) {
    timelineFrameAt(2.75f);
    std::vector<uint8_t> pixels(320 * 180 * 4);
    glReadPixels(0, 0, 320, 180, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int bright = 0;
    for (int y = 60; y < 120; y++)
        for (int x = 40; x < 280; x++)
            bright += pixels[(y * 320 + x) * 4 + 1] > 128;
    EXPECT_GT(bright, 100);
}
