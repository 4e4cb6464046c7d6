// The timeline's frame plan as a table over demo times, and its cross-fade and texts read back as pixels.
#include <gtest/gtest.h>

#include <vector>

#include "assets/texture.h"
#include "gl_test_context.h"
#include "platform/gl.h"
#include "render/math_helpers.h"
#include "render/render_flags.h"
#include "render/render_state.h"
#include "render/texture_binding.h"
#include "scenes/scene_resources.h"
#include "scenes/scenes.h"
#include "scenes/timeline_schedule.h"
#include "shell/app.h"
#include "show_resources.h"
#include "text/font.h"

namespace {

// An expected scene call; easeArg0/easeArg1 are the wobbleEase arguments of the planet's intro ease
// pair, with a negative value for a half still held at 0.
struct ExpectedCall {
    SceneId scene;
    float localTime;
    int32_t captureFlags;
    float easeArg0, easeArg1;
};

struct PlanCase {
    float t;
    std::vector<ExpectedCall> calls;
    bool crossFade;
    float fadeBrightness;
};

constexpr float kNoEase = -1.0f;

float easeOf(float argument) {
    return argument < 0.0f ? 0.0f : wobbleEase(argument, 32.0f);
}

} // namespace

TEST(FramePlan, ScenesLocalTimesCaptureAndCrossFadeOverTheShow) {
    using enum SceneId;
    const PlanCase cases[] = {
        {0.0f, {{Opening, 0.0f, 0, 0, 0}}, false, 0.0f},
        {3.49f, {{Opening, 3.49f, 0, 0, 0}}, false, 0.0f},
        {3.5f, {{Opening, 3.5f, SCENE_COPY_OUT, 0, 0}, {Planet, -0.5f, 0, kNoEase, kNoEase}}, true, 1.0f},
        {3.6f, {{Opening, 3.6f, SCENE_COPY_OUT, 0, 0}, {Planet, -0.4f, 0, kNoEase, kNoEase}}, true, 0.6f},
        // The opening is gone; the planet's second ease starts, the first waits an eighth of a pattern.
        {3.75f, {{Planet, -0.25f, 0, kNoEase, 0.0f}}, false, 0.0f},
        {3.8f, {{Planet, -0.2f, 0, kNoEase, 0.2f}}, false, 0.0f},
        {3.9f, {{Planet, -0.1f, 0, 0.1f, 0.6f}}, false, 0.0f},
        {13.99f, {{Planet, 9.99f, 0, 40.46f, 40.96f}}, false, 0.0f},
        {14.0f, {{HollowWorld, 0.0f, 0, 0, 0}}, false, 0.0f},
        {15.0f, {{HollowWorld, 1.0f, 0, 0, 0}}, false, 0.0f},
        {17.74f, {{HollowWorld, 3.74f, 0, 0, 0}}, false, 0.0f},
        {17.75f, {{HollowWorld, 3.75f, SCENE_COPY_OUT, 0, 0}, {Finale, -0.25f, 0, 0, 0}}, true, 1.0f},
        // The finale's cross-fade stops at half brightness, not at 0.
        {17.9f, {{HollowWorld, 3.9f, SCENE_COPY_OUT, 0, 0}, {Finale, -0.1f, 0, 0, 0}}, true, 0.7f},
        {17.999f, {{HollowWorld, 3.999f, SCENE_COPY_OUT, 0, 0}, {Finale, -0.001f, 0, 0, 0}}, true, 0.502f},
        {18.0f, {{Finale, 0.0f, 0, 0, 0}}, false, 0.0f},
        {27.0f, {{Finale, 9.0f, 0, 0, 0}}, false, 0.0f},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "t = " << c.t);
        const FramePlan plan = framePlanAt(c.t);
        ASSERT_EQ(plan.callCount, static_cast<int32_t>(c.calls.size()));
        for (size_t i = 0; i < c.calls.size(); i++) {
            const SceneCall& call = plan.calls[i];
            const ExpectedCall& expected = c.calls[i];
            SCOPED_TRACE(testing::Message() << "call " << i);
            EXPECT_EQ(call.scene, expected.scene);
            EXPECT_NEAR(call.localTime, expected.localTime, 2e-6f);
            EXPECT_EQ(call.captureFlags, expected.captureFlags);
            EXPECT_EQ(call.hasExtra, expected.scene == Planet);
            if (expected.scene == Planet) {
                EXPECT_NEAR(call.extra[0], easeOf(expected.easeArg0), 1e-4f);
                EXPECT_NEAR(call.extra[1], easeOf(expected.easeArg1), 1e-4f);
            }
        }
        EXPECT_EQ(plan.crossFade, c.crossFade);
        if (c.crossFade) {
            EXPECT_NEAR(plan.fadeBrightness, c.fadeBrightness, 1e-4f);
        }
    }
}

TEST(FramePlan, PlanetEaseRisesOnceItStarts) {
    const FramePlan later = framePlanAt(3.9f);
    EXPECT_GT(later.calls[0].extra[0], 0.0f);
    EXPECT_GT(later.calls[0].extra[1], later.calls[0].extra[0]);
}

TEST(FramePlan, GreetingsRunInTheHollowWorldsWindow) {
    const std::pair<float, bool> cases[] = {{13.99f, false}, {14.0f, true}, {17.9f, true}, {18.0f, false}};
    for (const auto& [t, shown] : cases)
        EXPECT_EQ(greetingsShownAt(t), shown) << "t = " << t;
}

class TimelineDrawing : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        openTestGlContext(320, 180);
        viewportFraction = 1.0f;
        // The calls draw the real scenes, which need every texture and mesh of the show.
        prepareShowResources();
        demoRunning = 1;
    }

    // Leaves one flat colour in screen copy B, as an outgoing scene's capture would, and a black
    // picture on screen. The copy is cleared first, its depth with it, as the show clears a target
    // it draws into: the depth the targets share holds whatever the last scene left there.
    static void fillScreenCopyB(float r, float g, float b) {
        beginScene(nullptr);
        currentRenderTarget = screenCopyB;
        clearFrame(blackColour);
        fillScreen(r, g, b, 1.0f, 0);
        currentRenderTarget = nullptr;
        beginScene(blackColour);
    }

    static std::vector<uint8_t> readWindow() {
        std::vector<uint8_t> pixels(320 * 180 * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
        glReadPixels(0, 0, 320, 180, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        forgetAppliedState();
        return pixels;
    }

    // Green level of the picture's centre.
    static int centreGreen() { return readWindow()[(90 * 320 + 160) * 4 + 1]; }

    // Pixels of the picture's middle brighter than half.
    static int brightPixelsInTheMiddle() {
        const std::vector<uint8_t> pixels = readWindow();
        int bright = 0;
        for (int y = 20; y < 160; y++)
            for (int x = 0; x < 320; x++)
                bright += pixels[(y * 320 + x) * 4 + 1] > 128;
        return bright;
    }

    // Screen copy B, whole.
    static std::vector<uint8_t> screenCopyBTexels() {
        std::vector<uint8_t> texels(static_cast<size_t>(screenCopyB->width) * screenCopyB->height * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, screenCopyB->colourFramebuffer);
        glReadPixels(0, 0, screenCopyB->width, screenCopyB->height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        forgetAppliedState();
        return texels;
    }
};

TEST_F(TimelineDrawing, CrossFadeLaysTheCaptureOverThePictureWithFallingBrightness) {
    // White at brightness and alpha b over black gives b x b of white.
    const std::pair<float, double> cases[] = {{3.5f, 1.0},   {3.6f, 0.36},  {3.75f, 0.0},
                                              {17.75f, 1.0}, {17.9f, 0.49}, {18.0f, 0.0}};
    for (const auto& [t, grey] : cases) {
        fillScreenCopyB(1.0f, 1.0f, 1.0f);
        drawCrossFade(framePlanAt(t));
        EXPECT_NEAR(centreGreen(), grey * 255, 3) << "t = " << t;
    }
}

TEST_F(TimelineDrawing, OnlyACapturingCallWritesScreenCopyB) {
    // Magenta is a colour no scene draws flat over the whole picture.
    for (const float t : {3.4f, 3.6f, 15.0f, 17.9f}) {
        SCOPED_TRACE(testing::Message() << "t = " << t);
        const SceneCall& outgoing = framePlanAt(t).calls[0];
        fillScreenCopyB(1.0f, 0.0f, 1.0f);
        const std::vector<uint8_t> before = screenCopyBTexels();
        ASSERT_EQ(before[(90 * screenCopyB->width + 160) * 4 + 1], 0) << "copy B holds the magenta";
        ASSERT_EQ(before[(90 * screenCopyB->width + 160) * 4 + 2], 255) << "copy B holds the magenta";
        drawSceneCall(outgoing, t);
        EXPECT_EQ(screenCopyBTexels() != before, outgoing.captureFlags == SCENE_COPY_OUT);
    }
}

TEST_F(TimelineDrawing, TitleWipesInAroundTheCentreAndLeavesAGap) {
    beginScene(blackColour);
    drawTimelineTexts(2.75f);
    EXPECT_GT(brightPixelsInTheMiddle(), 100);
    // Between "vaskorine" and the title proper nothing is drawn.
    beginScene(blackColour);
    drawTimelineTexts(2.25f);
    EXPECT_EQ(brightPixelsInTheMiddle(), 0);
}
