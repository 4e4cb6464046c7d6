// The show's look in figures, frames drawn offscreen at 640 x 360 with the show's own pack, in time
// order from a short run-up so that the planet's trail builds as it plays: every frame bright
// enough and varied enough to give the eye something to hold, more so in the stretches that once
// were flat (a dark start, a fog, a haze). The figures themselves are tested on small fixtures
// first.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "frame_renderer.h"
#include "look_figures.h"
#include "render/render_flags.h"
#include "render/render_state.h"
#include "render/render_targets.h"
#include "render/texture_binding.h"

namespace {

// ---- The figures on pictures whose answers are known ----

std::vector<uint8_t> picture(int width, int height, uint8_t (*value)(int x, int y)) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
            p[0] = p[1] = p[2] = value(x, y);
            p[3] = 255;
        }
    return rgba;
}

TEST(LookFigures, FlatGreyHasItsLevelAndNoDeviation) {
    const auto grey = picture(8, 4, [](int, int) -> uint8_t { return 51; });
    const look::FrameFigures f = look::measureFrame(grey.data(), 8, 4);
    EXPECT_NEAR(f.meanLuminance, 0.2, 1e-9);
    EXPECT_NEAR(f.luminanceDeviation, 0.0, 1e-6);
    EXPECT_EQ(f.nearWhiteShare, 0.0);
}

TEST(LookFigures, HalfBlackHalfWhiteDeviatesByHalf) {
    const auto split = picture(8, 4, [](int x, int) -> uint8_t { return x < 4 ? 0 : 255; });
    const look::FrameFigures f = look::measureFrame(split.data(), 8, 4);
    EXPECT_NEAR(f.meanLuminance, 0.5, 1e-9);
    EXPECT_NEAR(f.luminanceDeviation, 0.5, 1e-9);
    EXPECT_NEAR(f.nearWhiteShare, 0.5, 1e-9);
}

TEST(LookFigures, GreenWeighsMostInLuminance) {
    std::vector<uint8_t> green = {0, 255, 0, 255}, blue = {0, 0, 255, 255};
    EXPECT_NEAR(look::measureFrame(green.data(), 1, 1).meanLuminance, 0.7152, 1e-9);
    EXPECT_NEAR(look::measureFrame(blue.data(), 1, 1).meanLuminance, 0.0722, 1e-9);
}

TEST(LookFigures, APopStandsOutOfTheDriftAroundIt) {
    // A slow drift with one step in it; a steady ramp of the same total has no pop.
    std::vector<double> drift, ramp;
    for (int i = 0; i < 24; ++i) {
        drift.push_back(0.4 + 0.002 * i + (i > 11 ? 0.03 : 0.0));
        ramp.push_back(0.4 + 0.02 * i);
    }
    EXPECT_EQ(look::findPops(drift), std::vector<int>{11});
    EXPECT_TRUE(look::findPops(ramp).empty());
    // Two pops close together are both found.
    drift[16] += 0.04;
    EXPECT_EQ(look::findPops(drift), (std::vector<int>{11, 15, 16}));
}

TEST(LookFigures, BeatsFallInsideAJumpOrNot) {
    EXPECT_TRUE(look::jumpIsOnTheBeat(3.3125 - 0.01, 3.3125 + 0.005));
    EXPECT_TRUE(look::jumpIsOnTheBeat(3.25, 3.265625));
    EXPECT_FALSE(look::jumpIsOnTheBeat(3.265625, 3.28125));
}

TEST(LookFigures, PurposefulMomentsAndStretchesAreWhereTheScenesPutThem) {
    EXPECT_TRUE(look::isPurposeful(12.1));  // the planet's strobe
    EXPECT_TRUE(look::isPurposeful(14.0));  // the dip to black
    EXPECT_TRUE(look::isPurposeful(22.55)); // a finale flash
    EXPECT_FALSE(look::isPurposeful(22.7)); // between the flashes
    EXPECT_TRUE(look::isPurposeful(26.8));  // the fade to black
    ASSERT_NE(look::watchedStretchAt(3.3), nullptr);
    EXPECT_EQ(look::watchedStretchAt(2.0), nullptr);
    EXPECT_STREQ(look::sceneAt(17.6), "hollow world");
}

// ---- The show ----

constexpr int kWidth = 640, kHeight = 360;

class ShowFigures : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        opened = openOffscreenShow(kWidth, kHeight, 2, ContextChoice::Automatic, false);
    }
    void SetUp() override { ASSERT_TRUE(opened) << "no offscreen show (is datafile.dat here?)"; }

    // Frames from `from` every 1/16 pattern up to t, in order; the figures of the last.
    static look::FrameFigures figuresAt(double t, double from) {
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        for (double s = from; s < t - 1e-6; s += 1.0 / 16.0)
            renderShowFrame(float(s), pixels.data());
        renderShowFrame(float(t), pixels.data());
        return look::measureFrame(pixels.data(), kWidth, kHeight);
    }
    static bool opened;
};
bool ShowFigures::opened = false;

struct Moment {
    double time;
    double runUpFrom; // frames are drawn in order from here; equal to time for a single frame
};

// Frames that were too dark or too flat for the eye: the dark start, the magnified sky, a hillside
// of one green.
TEST_F(ShowFigures, EveryFrameIsBrightAndVariedEnough) {
    const Moment moments[] = {
        {0.5625, 0.5625}, // the opening just after its fade-in
        {1.375, 1.375},   // the object gone by, the sky alone
        {1.5625, 1.5625}, // the sky magnified as the view narrows
        {6.25, 6.25},     // the camera at its lowest over the forest
    };
    for (const Moment& m : moments) {
        const look::FrameFigures f = figuresAt(m.time, m.runUpFrom);
        std::printf("at %.4g: mean luminance %.3f, deviation %.3f\n", m.time, f.meanLuminance,
                    f.luminanceDeviation);
        EXPECT_GE(f.meanLuminance, look::kMinMeanLuminance) << "t = " << m.time;
        EXPECT_GE(f.luminanceDeviation, look::kMinDeviation) << "t = " << m.time;
    }
}

TEST_F(ShowFigures, WatchedStretchesShowStructure) {
    const Moment moments[] = {
        {0.75, 0.75},       // the dark start
        {3.3125, 3.3125},   // inside the puff cloud
        {17.4375, 17.4375}, // the dive into the glass cube
        {17.5, 17.5},
    };
    for (const Moment& m : moments) {
        ASSERT_NE(look::watchedStretchAt(m.time), nullptr) << m.time;
        const look::FrameFigures f = figuresAt(m.time, m.runUpFrom);
        std::printf("at %.4g (%s): deviation %.3f\n", m.time, look::watchedStretchAt(m.time)->name,
                    f.luminanceDeviation);
        EXPECT_GE(f.luminanceDeviation, look::kMinStretchDeviation) << "t = " << m.time;
    }
}

// The planet's trail passage: from 12 every frame keeps most of the one before while the camera
// rolls, so a frame shows what the roll leaves in place. The nebula keeps it out of the murk: bright
// enough everywhere, and varied well beyond the dark sky's 0.06-0.07, though the roll's smear keeps
// it short of the watched stretches' floor (a sky bright enough to reach it reads as fog). The frames
// are drawn at the screen's rate from just past the strobe, as the trail builds on screen; drawn
// more sparsely, the trail would last longer and stack sharp ghosts that no viewer sees.
constexpr double kTrailDeviationFloor = 0.085;

TEST_F(ShowFigures, TrailPassageStaysBrightAndVariedAsItBuilds) {
    constexpr double kRunUpFrom = 12.25;
    const double moments[] = {
        12.375, // the orbit close over the surface, the sky just turned
        12.5,
        12.75, // the swoop begins, the planet filling the view
        13.0,  // the camera turning to look up past the south pole
        13.5,  // under the south pole, rolling
        13.75,
    };
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    renderShowFrame(float(kRunUpFrom), pixels.data());
    double drawn = kRunUpFrom;
    for (const double t : moments) {
        ASSERT_NE(look::watchedStretchAt(t), nullptr) << t;
        ASSERT_FALSE(look::isPurposeful(t)) << t;
        drawFramesCarriedInto(drawn, t);
        renderShowFrame(float(t), pixels.data());
        drawn = t;
        const look::FrameFigures f = look::measureFrame(pixels.data(), kWidth, kHeight);
        std::printf("at %.4g: mean luminance %.3f, deviation %.3f, near white %.2f %%\n", t, f.meanLuminance,
                    f.luminanceDeviation, f.nearWhiteShare * 100.0);
        EXPECT_GE(f.meanLuminance, look::kMinMeanLuminance) << "t = " << t;
        EXPECT_GE(f.luminanceDeviation, kTrailDeviationFloor) << "t = " << t;
        EXPECT_LE(f.nearWhiteShare, look::kMaxNearWhiteShare) << "t = " << t;
    }
}

// A sheet's tiles and the figures' samples lie a quarter or a sixteenth of a pattern apart; between
// them the renderer draws the frames a screen shows where the trail carries frames forward, so a
// tile in the trail is the frame a 60 fps run shows, not a stack of the tiles before it.
TEST_F(ShowFigures, FramesCarriedIntoATileAreTheScreensFrames) {
    constexpr double kFrom = 13.0, kTo = 13.25;
    // Each run starts from the same trail: a black one.
    const auto blackTrail = [] {
        beginScene(blackColour);
        currentRenderTarget = screenCopyC;
        fillScreen(0.0f, 0.0f, 0.0f, 1.0f, RF_NO_DEPTH_TEST);
        copyScreenToTexture(screenCopyC);
        currentRenderTarget = nullptr;
    };
    std::vector<uint8_t> screen(size_t(kWidth) * kHeight * 4), tile(screen.size()), bare(screen.size());
    const double step = patternsAFrame(kScreenFramesASecond);
    blackTrail();
    for (int frame = 0; kFrom + frame * step < kTo - step * 0.5; ++frame)
        renderShowFrame(float(kFrom + frame * step), screen.data());
    renderShowFrame(float(kTo), screen.data());

    blackTrail();
    renderShowFrame(float(kFrom), tile.data());
    drawFramesCarriedInto(kFrom, kTo);
    renderShowFrame(float(kTo), tile.data());
    EXPECT_TRUE(tile == screen) << "the tile is not the frame a 60 fps run shows";

    blackTrail();
    renderShowFrame(float(kFrom), bare.data());
    renderShowFrame(float(kTo), bare.data());
    EXPECT_FALSE(bare == screen) << "the trail carried nothing, so the test shows nothing";
}

// Inside the puff cloud the camera flies through the puffs: one rushing past fills the view for a
// frame or two. Drawn every 1/64 pattern, as a screen shows it, no frame may jump in brightness out
// of the drift around it unless a beat falls in that jump.
TEST_F(ShowFigures, PuffCloudHasNoPopsOffTheBeat) {
    constexpr double kFrom = 3.2, kTo = 3.7, kStep = 1.0 / 64.0;
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    std::vector<double> times, means;
    for (double t = kFrom; t <= kTo + 1e-9; t += kStep) {
        renderShowFrame(float(t), pixels.data());
        times.push_back(t);
        means.push_back(look::measureFrame(pixels.data(), kWidth, kHeight).meanLuminance);
    }
    for (const int i : look::findPops(means)) {
        const double a = times[size_t(i)], b = times[size_t(i) + 1];
        std::printf("jump %.4f -> %.4f: %+.3f\n", a, b, means[size_t(i) + 1] - means[size_t(i)]);
        EXPECT_TRUE(look::jumpIsOnTheBeat(a, b)) << "brightness pop off the beat from " << a << " to " << b
                                                 << ": " << means[size_t(i) + 1] - means[size_t(i)];
    }
}

} // namespace
