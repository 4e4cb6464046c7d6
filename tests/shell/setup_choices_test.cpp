// The setup dialog's logic: which modes are listed and how, and what Run writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "message_box_recorder.h"
#include "platform/video.h"
#include "render/letterbox.h"
#include "shell/app.h"
#include "shell/setup_choices.h"

namespace {
// The empty braces zero deviceName before "screen" is copied in, so every line text begins
// "screen: ".
DisplayMode mode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t refreshRate = 60) {
    DisplayMode m{width, height, bitsPerPixel, refreshRate, {}};
    std::strcpy(m.deviceName, "screen");
    return m;
}

struct Listing {
    std::vector<std::string> texts;
    std::vector<int32_t> modeNumbers;
};

// listDisplayModes fills lines and returns how many it wrote; each line keeps the index of its
// mode in the input list. Only the first count entries are read, so leftovers from earlier calls
// to the static array do not matter.
Listing list(const std::vector<DisplayMode>& modes) {
    static ModeLine lines[kMaxDisplayModes];
    const int32_t count =
        listDisplayModes(modes.data(), static_cast<int32_t>(modes.size()), lines, kMaxDisplayModes);
    Listing listing;
    for (int32_t i = 0; i < count; ++i) {
        listing.texts.push_back(lines[i].text);
        listing.modeNumbers.push_back(lines[i].modeNumber);
    }
    return listing;
}

// Without the second argument's relaxation, sizes from 640 x 480 to 1280 x 1024 inclusive are
// listed at 32 bits per pixel. With it, any 32-bit size is listed, while 24- and 16-bit modes
// never are.
TEST(ModeFilter, SizeAndDepthLimits) {
    struct Case {
        DisplayMode mode;
        bool listed;
        bool listedWithoutSizeLimits;
    };
    const Case cases[] = {
        {mode(640, 480, 32), true, true},   // smallest size, inclusive
        {mode(1280, 1024, 32), true, true}, // largest size, inclusive
        {mode(1024, 768, 32), true, true},   {mode(639, 480, 32), false, true},
        {mode(640, 479, 32), false, true},   {mode(1281, 1024, 32), false, true},
        {mode(1280, 1025, 32), false, true}, {mode(1920, 1080, 32), false, true},
        {mode(1024, 768, 24), false, false}, // packed 24-bit pixels
        {mode(1024, 768, 16), false, false}, {mode(1920, 1080, 16), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modeIsListed(c.mode, false), c.listed)
            << c.mode.width << " x " << c.mode.height << " x " << c.mode.bitsPerPixel;
        EXPECT_EQ(modeIsListed(c.mode, true), c.listedWithoutSizeLimits)
            << c.mode.width << " x " << c.mode.height << " x " << c.mode.bitsPerPixel;
    }
}

// A zero refresh rate is printed as it is, as "0 Hz".
TEST(ModeLines, FormatNamesDeviceSizeDepthAndRate) {
    char text[kModeLineSize];
    formatModeLine(mode(1024, 768, 32, 75), text, sizeof text);
    EXPECT_STREQ(text, "screen: 1024 x 768, 32 bpp 75 Hz");
    formatModeLine(mode(1280, 1024, 32, 0), text, sizeof text);
    EXPECT_STREQ(text, "screen: 1280 x 1024, 32 bpp 0 Hz");
}

// Modes 0 and 4 are 16-bit and mode 1 is too wide, which leaves modes 2 and 3. Their lines point
// back to those input positions, not to positions in the list.
TEST(ModeLines, ListedLinesKeepTheirModeNumbers) {
    unsetenv("FUCK_TRESK");
    const Listing listing = list({mode(800, 600, 16), mode(1920, 1080, 32), mode(800, 600, 32, 60),
                                  mode(1024, 768, 32, 85), mode(1024, 768, 16)});
    EXPECT_EQ(listing.texts, (std::vector<std::string>{"screen: 800 x 600, 32 bpp 60 Hz",
                                                       "screen: 1024 x 768, 32 bpp 85 Hz"}));
    EXPECT_EQ(listing.modeNumbers, (std::vector<int32_t>{2, 3}));
}

// With the variable set, 1920 x 1080 and 320 x 200 at 32 bits are listed as modes 0 and 2. The
// 16-bit mode is still dropped, and no message is shown.
TEST(ModeLines, FuckTreskDropsOnlyTheSizeLimits) {
    ContinuableErrors continuable; // sets FUCK_TRESK
    const Listing listing = list({mode(1920, 1080, 32), mode(1920, 1080, 16), mode(320, 200, 32)});
    EXPECT_EQ(listing.modeNumbers, (std::vector<int32_t>{0, 2}));
    EXPECT_TRUE(recordedMessages().empty());
}

// When every mode is 16-bit, no line is written and one Error is recorded, and the call returns
// only because the scope is continuable.
TEST(ModeLines, NoSuitableModeIsFatalEvenWithFuckTresk) {
    ContinuableErrors continuable;
    const Listing listing = list({mode(1024, 768, 16), mode(1920, 1080, 16), mode(640, 480, 16)});
    EXPECT_TRUE(listing.texts.empty());
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "Could not find any suitable display modes");
    EXPECT_EQ(recordedMessages()[0].icon, MessageIcon::Error);
}

TEST(ModeLinesDeathTest, NoSuitableModeEndsTheProgram) {
    unsetenv("FUCK_TRESK");
    const std::vector<DisplayMode> modes = {mode(1024, 768, 16)};
    ModeLine lines[4];
    EXPECT_EXIT(listDisplayModes(modes.data(), 1, lines, 4), testing::ExitedWithCode(1), "");
}

// readDisplayModes stops at the first index platformDisplayMode refuses, so asking for the mode at
// position count must fail.
TEST(ModeLines, ReadFromTheDisplayUpToTheFirstFailure) {
    static DisplayMode modes[kMaxDisplayModes];
    const int32_t count = readDisplayModes(modes, kMaxDisplayModes);
    ASSERT_GE(count, 1);
    DisplayMode past;
    EXPECT_FALSE(platformDisplayMode(count, &past));
    // The test display is an X server of depth 24, whose pixels take 32 bits.
    EXPECT_EQ(modes[0].bitsPerPixel, 32);
    EXPECT_GT(modes[0].width, 0);
    EXPECT_GT(modes[0].height, 0);
    EXPECT_STRNE(modes[0].deviceName, "");
}

// The shape items passed to applySetupChoice index this list, 0 to 2.
TEST(ShapeList, LinesInOrder) {
    EXPECT_STREQ(kShapeNames[0], "4:3");
    EXPECT_STREQ(kShapeNames[1], "16:10");
    EXPECT_STREQ(kShapeNames[2], "16:9");
}

// The choice fields are fullscreen, loopMusic, antiAlias, modeNumber and shapeItem.
// viewportFraction is the shape's ratio over 16/9: 4/3 gives 0.75, 1.6 gives 0.9, and 16/9 gives
// 1.0.
TEST(RunChoice, WritesTheSettings) {
    struct Case {
        SetupChoice choice;
        float aspectRatio;
        float viewportFraction;
    };
    const Case cases[] = {
        {{true, false, false, 3, 0}, 1.3333334f, 0.75f},
        {{false, true, true, 0, 1}, 1.6f, 0.9f},
        {{true, true, false, 7, 2}, 1.7777778f, 1.0f},
    };
    for (const Case& c : cases) {
        applySetupChoice(c.choice);
        EXPECT_EQ(fullscreen, c.choice.fullscreen ? 1 : 0);
        EXPECT_EQ(loopMusic, c.choice.loopMusic ? 1 : 0);
        EXPECT_EQ(antiAlias, c.choice.antiAlias ? 1 : 0);
        EXPECT_EQ(displayModeIndex, c.choice.modeNumber);
        EXPECT_EQ(aspectRatio, c.aspectRatio) << "shape " << c.choice.shapeItem;
        EXPECT_EQ(viewportFraction, c.viewportFraction) << "shape " << c.choice.shapeItem;
    }
}

// 800 lines times 0.9 is 720, and the remaining 80 lines split into 40 above and 40 below.
TEST(RunChoice, SixteenTenOn1280By800GivesA720LinePictureWith40LineBars) {
    applySetupChoice({true, false, false, 0, 1});
    const ViewportRect band = letterboxViewport(1280, 800, viewportFraction);
    EXPECT_EQ(band.y, 40);
    EXPECT_EQ(band.width, 1280);
    EXPECT_EQ(band.height, 720);
}

// Shape 2 sets 16:9 normally; shape 3 lies outside the three-entry list, records a single "Error
// 9218", and leaves both settings as shape 2 set them.
TEST(RunChoice, AShapeOutsideTheListIsError9218) {
    ContinuableErrors continuable;
    applySetupChoice({true, false, false, 0, 2});
    applySetupChoice({true, false, false, 0, 3});
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "Error 9218");
    EXPECT_EQ(aspectRatio, 1.7777778f); // left as it was
    EXPECT_EQ(viewportFraction, 1.0f);
}
} // namespace
