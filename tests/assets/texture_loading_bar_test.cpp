// The start-up loading bar, frame by frame: this file's platformSwapBuffers replaces the library's
// and measures the bar in the back buffer before presenting it.
#include <gtest/gtest.h>

#include <vector>

#include "assets/texture.h"
#include "gl_probe.h"
#include "gl_test_context.h"
#include "platform/platform.h"
#include "render/render_flags.h"

namespace {
// 350 pixels wide, so each of the 35 steps is 10 pixels.
constexpr int kWidth = 350;
constexpr int kHeight = 200;

struct BarFrame {
    int width;     // white pixels along the band's middle row
    int height;    // white pixels down the column at the left edge
    int lowestRow; // first white row in that column, -1 when none
};
std::vector<BarFrame> frames;

bool isWhite(const Rgba& p) {
    return p[0] > 250 && p[1] > 250 && p[2] > 250;
}
} // namespace

void platformSwapBuffers() {
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    forgetAppliedState();
    auto at = [&](int x, int y) {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    BarFrame frame{0, 0, -1};
    const int middle = kHeight / 2;
    for (int x = 0; x < kWidth; ++x)
        frame.width += isWhite(at(x, middle));
    for (int y = 0; y < kHeight; ++y) {
        if (!isWhite(at(0, y))) continue;
        if (frame.lowestRow < 0) frame.lowestRow = y;
        ++frame.height;
    }
    frames.push_back(frame);
    swapTestWindow();
}

namespace {
class LoadingBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        openTestGlContext(kWidth, kHeight);
        demoRunning = 0;
        viewportFraction = 1.0f;
        currentRenderTarget = nullptr;
        loadingSteps = 0;
        frames.clear();
    }
};

TEST_F(LoadingBarTest, EachStepDrawsOneFrameGrowingByOneThirtyFifth) {
    for (int step = 0; step < 37; ++step)
        advanceLoadingBar();
    ASSERT_EQ(frames.size(), 37u);
    EXPECT_EQ(loadingSteps, 37);
    EXPECT_EQ(frames[0].width, 0); // the first frame's bar has no width
    for (int n = 1; n < 36; ++n)
        EXPECT_NEAR(frames[n].width, n * 10, 1) << "frame " << n + 1;
    EXPECT_NEAR(frames[34].width, 340, 1); // the 35th frame reaches 34/35
    EXPECT_EQ(frames[35].width, kWidth);
    EXPECT_EQ(frames[36].width, kWidth); // past the edge, clipped
    // A strip 5 % of the view high, centred.
    EXPECT_NEAR(frames[20].height, 10, 1);
    EXPECT_NEAR(frames[20].lowestRow, 95, 1);
}

TEST_F(LoadingBarTest, DrawnInTheLetterboxAndUntouchedByLeftoverState) {
    viewportFraction = 0.5f; // band rows 50..149
    loadingSteps = 17;
    // State a resource may leave behind: neither may hide the bar, nor may a render target take it.
    renderState.cullFace = true;
    renderState.cullFront = false;
    renderState.depthTest = true;
    renderState.blend = true;
    applyStateToGl();
    glClearDepthf(0.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepthf(1.0f);
    Texture target{0, 1.0f, 1.0f, 1.0f, 64, 64, RF_NO_MIPMAPS, 0, 0};
    currentRenderTarget = &target;
    advanceLoadingBar();
    EXPECT_EQ(currentRenderTarget, &target);
    currentRenderTarget = nullptr;
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NEAR(frames[0].width, 170, 1);
    EXPECT_NEAR(frames[0].height, 5, 1);
    EXPECT_NEAR(frames[0].lowestRow, 97, 1);
}

TEST_F(LoadingBarTest, NothingOnceTheDemoRuns) {
    demoRunning = 1;
    advanceLoadingBar();
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(loadingSteps, 0);
    demoRunning = 0;
}

TEST_F(LoadingBarTest, EveryMadeTextureIsAStep) {
    makeStartupTextures();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[2].width, 20);
}
} // namespace
