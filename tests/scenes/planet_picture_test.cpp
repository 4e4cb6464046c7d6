// The planet scene's pictures read back from a real GL context: sky, planet, outlines, space,
// sepia toning, stars and the trail carried in screen copy C.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "assets/texture.h"
#include "gl_test_context.h"
#include "platform/gl.h"
#include "render/math_helpers.h"
#include "render/render_flags.h"
#include "render/render_state.h"
#include "render/texture_binding.h"
#include "scenes/scenes.h"
#include "shell/app.h"
#include "show_resources.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

struct Rgb {
    float r, g, b;
};

struct Frame {
    std::vector<uint8_t> rgba;
    std::vector<float> depth;
    Rgb at(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    float depthAt(int x, int y) const { return depth[static_cast<size_t>(y) * kWidth + x]; }
    float luminance(int x, int y) const {
        const Rgb c = at(x, y);
        return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    }
};

void openShowOnce() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    openShowContext(kWidth, kHeight);
}

// The scene's picture at demo time T as the timeline calls it once the intro has settled, before
// the timeline lays its overlay image and texts over it.
Frame drawScene(float demoTime) {
    openShowOnce();
    const float ease[2] = {1.0f, 1.0f};
    drawPlanetScene(demoTime - 4.0f, demoTime, ease, 0, nullptr);
    Frame frame;
    frame.rgba.resize(static_cast<size_t>(kWidth) * kHeight * 4);
    frame.depth.resize(static_cast<size_t>(kWidth) * kHeight);
    // The picture as presented in the window, and the depth it was drawn with.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, screenCopyA->framebuffer);
    glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_FLOAT, frame.depth.data());
    forgetAppliedState();
    return frame;
}

struct Stats {
    float backgroundShare; // pixels the scene left at the far depth (sky or space)
    Rgb backgroundMean;
    float middleForeground; // share of the middle ninth in front of the sky
    float warmShare;        // share of lit pixels whose red or green exceeds blue
    float darkBackground;   // share of background pixels darker than 0.05
    float brightBackground; // share of background pixels brighter than 0.2
    float medianBackground; // the background's median luminance
    float rimLuminance;     // mean luminance within a pixel of a depth jump
    float openLuminance;    // mean luminance more than four pixels from any
};

Stats measure(const Frame& f) {
    Stats s{};
    double bg = 0, br = 0, bgG = 0, bb = 0, mid = 0, midN = 0, warm = 0, lit = 0, dark = 0, bright = 0;
    double rim = 0, rimN = 0, open = 0, openN = 0;
    std::vector<float> backgroundLuminance;
    for (int y = 2; y < kHeight - 2; y++)
        for (int x = 2; x < kWidth - 2; x++) {
            const Rgb c = f.at(x, y);
            const float l = f.luminance(x, y);
            const bool far = f.depthAt(x, y) == 1.0f;
            if (far) {
                bg++, br += c.r, bgG += c.g, bb += c.b;
                backgroundLuminance.push_back(l);
                dark += l < 0.05f;
                bright += l > 0.2f;
            }
            if (x > kWidth / 3 && x < 2 * kWidth / 3 && y > kHeight / 3 && y < 2 * kHeight / 3) {
                midN++;
                mid += !far;
            }
            if (l > 0.1f) {
                lit++;
                warm += c.b < std::max(c.r, c.g);
            }
            bool jump = false, near = false;
            for (int dy = -4; dy <= 4; dy++)
                for (int dx = -4; dx <= 4; dx++) {
                    const int xx = std::clamp(x + dx, 0, kWidth - 2), yy = std::clamp(y + dy, 0, kHeight - 1);
                    const bool edge = std::fabs(f.depthAt(xx, yy) - f.depthAt(xx + 1, yy)) > 0.01f;
                    if (edge && std::abs(dx) <= 1 && std::abs(dy) <= 1) jump = true;
                    if (edge) near = true;
                }
            if (jump) rim += l, rimN++;
            if (!near) open += l, openN++;
        }
    const double total = double(kWidth - 4) * (kHeight - 4);
    s.backgroundShare = float(bg / total);
    if (bg > 0) s.backgroundMean = {float(br / bg), float(bgG / bg), float(bb / bg)};
    s.middleForeground = float(mid / midN);
    s.warmShare = lit > 0 ? float(warm / lit) : 0.0f;
    s.darkBackground = bg > 0 ? float(dark / bg) : 0.0f;
    s.brightBackground = bg > 0 ? float(bright / bg) : 0.0f;
    if (!backgroundLuminance.empty()) {
        const auto middle = backgroundLuminance.begin() + std::ptrdiff_t(backgroundLuminance.size() / 2);
        std::nth_element(backgroundLuminance.begin(), middle, backgroundLuminance.end());
        s.medianBackground = *middle;
    }
    s.rimLuminance = rimN > 0 ? float(rim / rimN) : 0.0f;
    s.openLuminance = openN > 0 ? float(open / openN) : 0.0f;
    return s;
}

// Screen copy C, which carries the trail, filled with one grey.
void fillTrailCopy(float grey) {
    openShowOnce();
    beginScene(blackColour);
    currentRenderTarget = screenCopyC;
    fillScreen(grey, grey, grey, 1.0f, RF_NO_DEPTH_TEST);
    copyScreenToTexture(screenCopyC);
    currentRenderTarget = nullptr;
}

float meanLuminance(const Frame& f) {
    double sum = 0;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++)
            sum += f.luminance(x, y);
    return float(sum / (double(kWidth) * kHeight));
}

TEST(PlanetPicture, SkyBlueAroundAPlanetInTheMiddle) {
    const Stats s = measure(drawScene(8.0f));
    EXPECT_GT(s.middleForeground, 0.95f) << "the middle of the picture shows the planet";
    EXPECT_GT(s.backgroundShare, 0.1f) << "sky shows round it";
    EXPECT_GT(s.backgroundMean.b, s.backgroundMean.g);
    EXPECT_GT(s.backgroundMean.g, s.backgroundMean.r);
    EXPECT_GT(s.backgroundMean.b, 0.6f);
}

TEST(PlanetPicture, OutlinesAreDarkWhereDepthJumps) {
    const Stats s = measure(drawScene(8.0f));
    EXPECT_LT(s.rimLuminance, 0.5f * s.openLuminance)
        << "rim " << s.rimLuminance << ", open " << s.openLuminance;
}

TEST(PlanetPicture, AtT11TheSkyIsStillFullBlueAndTheColoursUntoned) {
    const Stats at11 = measure(drawScene(11.0f));
    EXPECT_GT(at11.backgroundMean.b, 0.6f);
    EXPECT_GT(at11.backgroundMean.b, at11.backgroundMean.g);
    EXPECT_GT(at11.backgroundMean.g, at11.backgroundMean.r);
    EXPECT_GT(at11.warmShare, 0.2f) << "land and trees keep their green, brown and orange";
    // Half way to space the sky has lost about half its light. The nebula fading in lights some
    // of it again, so the sky is judged by its median, which the gaps between the clouds hold.
    const Stats at115 = measure(drawScene(11.5f));
    EXPECT_LT(at115.medianBackground, 0.75f * at11.medianBackground)
        << "at 11: " << at11.medianBackground << ", at 11.5: " << at115.medianBackground;
}

TEST(PlanetPicture, AtT12AndAHalfThePictureIsTonedAndStarsShowInDarkSpace) {
    fillTrailCopy(0.0f);
    const Stats s = measure(drawScene(12.5f));
    // The toning weighs blue 3.5 times red: nothing lit stays warmer than blue.
    EXPECT_LT(s.warmShare, 0.02f);
    // Nebulae light part of the sky, but most of space between them stays black, not a haze.
    EXPECT_GT(s.darkBackground, 0.35f) << "space is black between the clouds";
    EXPECT_GT(s.brightBackground * s.backgroundShare * kWidth * kHeight, 20.0f) << "stars shine in it";
}

TEST(PlanetPicture, SeekingAwayAndBackShowsTheSamePicture) {
    const Frame first = drawScene(8.0f);
    drawScene(10.0f);
    drawScene(12.5f);
    const Frame again = drawScene(8.0f);
    EXPECT_TRUE(first.rgba == again.rgba);
}

TEST(PlanetPicture, TheTrailStartsFromWhateverScreenCopyCHolds) {
    fillTrailCopy(1.0f);
    const Frame overWhite = drawScene(13.0f);
    fillTrailCopy(0.0f);
    const Frame overBlack = drawScene(13.0f);
    EXPECT_GT(meanLuminance(overWhite), meanLuminance(overBlack) + 0.5f);
    // Before the trail window the copy plays no part.
    fillTrailCopy(1.0f);
    const Frame before = drawScene(11.75f);
    fillTrailCopy(0.0f);
    EXPECT_TRUE(before.rgba == drawScene(11.75f).rgba);
}

TEST(PlanetPicture, OnlyTheFirstFramesDrawFromTheSharedGenerator) {
    // The first frame makes the random table and the forest; the first with stars and trees also
    // fills the sprites' angle tables.
    drawScene(8.0f);
    drawScene(12.5f);
    const uint32_t settled = randomState;
    for (float demoTime : {3.6f, 5.0f, 10.0f, 11.5f, 12.5f, 13.9f})
        drawScene(demoTime);
    EXPECT_EQ(randomState, settled) << "a frame drew random numbers, so seeking would change the picture";
}

} // namespace
