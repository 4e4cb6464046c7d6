// The finale drawn in a real GL context with the show's resources, judged from the pixels read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "assets/texture.h"
#include "gl_test_context.h"
#include "platform/gl.h"
#include "render/camera.h"
#include "render/render_flags.h"
#include "render/render_state.h"
#include "scenes/finale_values.h"
#include "scenes/scenes.h"
#include "shell/app.h"
#include "show_resources.h"

// Heap allocations made through operator new while counting is on.
namespace {
std::atomic<bool> countingAllocations{false};
std::atomic<int64_t> allocationCount{0};
} // namespace

void* operator new(size_t size) {
    if (countingAllocations) allocationCount++;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

// The scene's picture before its closing fade and presentation, in screen copy A (finale_scene.cpp).
void drawFinalePicture(float t);

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

struct Picture {
    std::vector<uint8_t> rgba = std::vector<uint8_t>(kWidth * kHeight * 4);
    const uint8_t* at(int x, int y) const { return &rgba[(y * kWidth + x) * 4]; }
};

class FinalePicture : public testing::Test {
  protected:
    static void SetUpTestSuite() { openShowContext(kWidth, kHeight); }

    // The window after the present.
    static Picture readFrame() { return readFramebuffer(screenFramebuffer); }

    // What the scene drew into screen copy A, in the corner the window's picture covers.
    static Picture readScreenCopyA() { return readFramebuffer(screenCopyA->colourFramebuffer); }

    static Picture readFramebuffer(uint32_t framebuffer) {
        Picture picture;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
        forgetAppliedState();
        return picture;
    }

    static Picture drawScene(float t) {
        drawFinaleScene(t, t + 18.0f, nullptr, 0, nullptr);
        return readFrame();
    }
};

// Counts pixels inside the rectangle [x0, x1) x [y0, y1) that satisfy the predicate.
template <typename Predicate>
int64_t countPixels(const Picture& picture, int x0, int y0, int x1, int y1, Predicate predicate) {
    int64_t count = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            if (predicate(picture.at(x, y))) count++;
    return count;
}

int64_t countAll(const Picture& picture, auto predicate) {
    return countPixels(picture, 0, 0, kWidth, kHeight, predicate);
}

} // namespace

namespace {

bool isBlue(const uint8_t* p) {
    return p[2] > 80 && p[2] > p[0] + 40;
}
bool isPurple(const uint8_t* p) {
    return p[0] > p[1] + 25 && p[2] > p[1] + 25;
}
// The warm colours of the atom ramp and the orange boxes and spikes.
bool isWarm(const uint8_t* p) {
    return p[0] > 120 && p[0] > p[2] + 80 && p[1] > p[2] + 40;
}
// Orange or yellow, also under a flash that lifts every channel.
bool isYellowish(const uint8_t* p) {
    return p[0] > p[2] + 50 && p[1] > p[2] + 50;
}
bool isWhite(const uint8_t* p) {
    return p[0] > 240 && p[1] > 240 && p[2] > 240;
}

// Bright specks: a pixel much brighter than all four pixels three steps away.
int64_t countSpecks(const Picture& picture) {
    auto level = [&](int x, int y) {
        const uint8_t* p = picture.at(x, y);
        return p[0] + p[1] + p[2];
    };
    int64_t count = 0;
    for (int y = 3; y < kHeight - 3; y++)
        for (int x = 3; x < kWidth - 3; x++) {
            const int dimmer = level(x, y) - 150;
            if (level(x - 3, y) < dimmer && level(x + 3, y) < dimmer && level(x, y - 3) < dimmer &&
                level(x, y + 3) < dimmer)
                count++;
        }
    return count;
}

TEST_F(FinalePicture, BeforeTheFirstBeatTunnelCubesAndStarsWithoutAFlash) {
    const Picture picture = drawScene(-0.1f);
    const int64_t pixels = int64_t(kWidth) * kHeight;
    EXPECT_GT(countAll(picture, isBlue), pixels / 4);
    EXPECT_GT(countAll(picture, isPurple), 200);
    EXPECT_GT(countSpecks(picture), 20);
    EXPECT_LT(countAll(picture, isWhite), pixels / 50);
    // No atom column and no boxes yet.
    EXPECT_LT(countAll(picture, isWarm), pixels / 500);
    // The first beat's flash washes the picture out.
    EXPECT_GT(countAll(drawScene(0.0f), isWhite), pixels * 9 / 10);
}

TEST_F(FinalePicture, AtomColumnAndBoxesBeforeTheChain) {
    const int64_t pixels = int64_t(kWidth) * kHeight;
    // The column alone, then the boxes on its last beat, when it has faded to a thousandth.
    EXPECT_GT(countAll(drawScene(1.0f), isWarm), pixels / 10);
    const Picture boxes = drawScene(3.99f);
    EXPECT_GT(countAll(boxes, isWarm), pixels / 100);
    EXPECT_LT(countAll(boxes, isWhite), pixels / 2);
}

TEST_F(FinalePicture, SpikedChainFillsTheMiddle) {
    // On the beat, under a flash.
    const Picture picture = drawScene(6.0f);
    const int64_t middle =
        countPixels(picture, kWidth / 4, kHeight / 4, kWidth * 3 / 4, kHeight * 3 / 4, isYellowish);
    const int64_t whole = countAll(picture, isYellowish);
    EXPECT_GT(middle, int64_t(kWidth) * kHeight / 4 / 5);
    EXPECT_GT(whole, int64_t(kWidth) * kHeight / 8);
    // Denser in the middle quarter of the picture than over the whole.
    EXPECT_GT(middle * 4, whole);
}

TEST_F(FinalePicture, HalfwayThroughTheFadeAtHalfBrightness) {
    const float t = 8.75f;
    drawFinaleScene(t, t + 18.0f, nullptr, 0, nullptr);
    // The faded picture, as the scene left it in screen copy A, and the same picture unfaded.
    const Picture faded = readScreenCopyA();
    drawFinalePicture(t);
    const Picture unfaded = readScreenCopyA();

    int64_t off = 0;
    double fadedSum = 0, unfadedSum = 0;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++)
            for (int c = 0; c < 3; c++) {
                const int half = faded.at(x, y)[c];
                const int full = unfaded.at(x, y)[c];
                fadedSum += half;
                unfadedSum += full;
                if (std::abs(2 * half - full) > 2) off++;
            }
    ASSERT_GT(unfadedSum / (3.0 * kWidth * kHeight), 40.0);
    EXPECT_NEAR(fadedSum / unfadedSum, 0.5, 0.01);
    EXPECT_LT(off, int64_t(kWidth) * kHeight * 3 / 1000);
}

TEST_F(FinalePicture, BlackFromNineOn) {
    // Tunnel columns cross the flying camera's path from about t = 9.4; at 9.4140625 and 9.65625
    // one passes just in front of the eye, nearer than the fill's depth, and must darken too.
    for (float t : {9.0f, 9.25f, 9.4140625f, 9.5f, 9.65625f, 10.5f, 12.0f}) {
        const Picture picture = drawScene(t);
        int maximum = 0;
        for (size_t i = 0; i < picture.rgba.size(); i += 4)
            maximum =
                std::max({maximum, int(picture.rgba[i]), int(picture.rgba[i + 1]), int(picture.rgba[i + 2])});
        EXPECT_EQ(maximum, 0) << "t " << t;
    }
}

TEST_F(FinalePicture, FramesAllocateNothing) {
    // The first frames of each stretch set up what is kept for the run.
    for (float t : {-0.1f, 1.0f, 3.0f, 5.0f, 8.8f})
        drawScene(t);
    allocationCount = 0;
    countingAllocations = true;
    for (float t : {-0.2f, 1.5f, 3.2f, 4.1f, 5.5f, 6.25f, 8.2f, 8.9f, 9.7f})
        drawFinaleScene(t, t + 18.0f, nullptr, 0, nullptr);
    countingAllocations = false;
    EXPECT_EQ(allocationCount, 0);
}

} // namespace
