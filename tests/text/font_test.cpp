// Font metrics from a font image written by the test, and text layout read back as pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "assets/texture.h"
#include "gl_test_context.h"
#include "message_box_recorder.h"
#include "platform/gl.h"
#include "render/render_flags.h"
#include "render/render_state.h"
#include "shell/app.h"
#include "test_jpeg.h"
#include "text/font.h"

namespace {

constexpr int kImageSize = 512; // 8 x 8 cells of 64 x 64 pixels
constexpr int kCell = 64;

// Inked columns [first, last] of one cell, counted from the cell's left edge (first > last for
// an empty cell), the ink's red and its green and blue, and the grey of the cell's background.
struct Ink {
    int first, last;
    uint8_t red = 255;
    uint8_t greenBlue = 255;
    uint8_t background = 0;
};
using InkOf = std::function<Ink(int row, int column)>;

Ink standardInk(int, int) {
    return {10, 50};
}

// Writes the font image: ink in rows 8 to 55 of each cell, at full quality without chroma
// subsampling, so that flat 8 x 8 blocks come back exactly.
std::string writeFontImage(const std::string& name, const InkOf& inkOf) {
    // Tests of one fixture run side by side in processes of their own: each writes its own file.
    const std::string path = testing::TempDir() + std::to_string(getpid()) + "_" + name;
    return writeJpeg(path, kImageSize, kImageSize, [&](int x, int y, uint8_t* rgb) {
        const Ink ink = inkOf(y / kCell, x / kCell);
        const int k = x % kCell;
        const int inCellY = y % kCell;
        const bool inked = k >= ink.first && k <= ink.last && inCellY >= 8 && inCellY < 56;
        rgb[0] = inked ? ink.red : ink.background;
        rgb[1] = rgb[2] = inked ? ink.greenBlue : ink.background;
    });
}

// Layout is read in a 256 x 64 window that the overlay view covers whole: with size 2/9 one
// glyph unit is 2/9 * 0.5625 * 128 = 16 pixels wide.
constexpr int kWidth = 256;
constexpr int kHeight = 64;
constexpr float kSize = 2.0f / 9.0f;
constexpr float kUnitPixels = 16.0f;

struct Picture {
    std::vector<uint8_t> rgba;
    // Leftmost / lowest column or row where the channel (0 red, 1 green, 2 blue) is above half;
    // -1 when nowhere.
    int leftmost(int channel) const {
        for (int x = 0; x < kWidth; x++)
            for (int y = 0; y < kHeight; y++)
                if (at(x, y, channel) > 128) return x;
        return -1;
    }
    int lowest(int channel) const {
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kWidth; x++)
                if (at(x, y, channel) > 128) return y;
        return -1;
    }
    int at(int x, int y, int channel) const { return rgba[(y * kWidth + x) * 4 + channel]; }
};

Picture readPicture() {
    Picture p;
    p.rgba.resize(kWidth * kHeight * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    forgetAppliedState();
    return p;
}

void clearPicture() {
    currentRenderTarget = nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    forgetAppliedState();
    setColour(1, 1, 1, 1);
}

constexpr float kRed[4] = {1, 0, 0, 1};
constexpr float kGreen[4] = {0, 1, 0, 1};

struct FontLayout : testing::Test {
    static Font* font;
    static void SetUpTestSuite() {
        openTestGlContext(kWidth, kHeight);
        viewportFraction = 1.0f;
        const std::string path = writeFontImage("ostravel_font_layout.jpg", standardInk);
        font = loadFont(path.c_str(), path.c_str(), nullptr, fontCharacterTable);
        std::remove(path.c_str()); // loaded: the picture is no longer needed
    }
    // Draws text at the origin with the callers' blending and returns the picture.
    static Picture draw(const char* text, int centred = 0, float spacing = 1.0f,
                        const float* colours = nullptr, const float* offsets = nullptr, int rotate90 = 0) {
        clearPicture();
        printText(font, 0.0f, 0.0f, rotate90, 0.0f, kSize, spacing, centred, colours, offsets, RF_ALPHA_BLEND,
                  "%s", text);
        return readPicture();
    }
};
Font* FontLayout::font = nullptr;

} // namespace

TEST(FontMetrics, WidthIsTheInkedSpanOverTheCellWidth) {
    openTestGlContext(kWidth, kHeight);
    // Row 0: a b c d e f g h. Other cells keep the standard ink.
    const std::string path = writeFontImage("ostravel_font_metrics.jpg", [](int row, int column) -> Ink {
        if (row == 0 && column == 1) return {0, 63};
        if (row == 0 && column == 2) return {5, 6};
        if (row == 7 && column == 7) return {32, 48};
        // Faint backgrounds, on whole 8 x 8 blocks: red 8 is not ink, 9 is.
        if (row == 0 && column == 3) return {16, 39, 255, 255, 8};
        if (row == 0 && column == 4) return {16, 39, 255, 255, 9};
        return standardInk(row, column);
    });
    ContinuableErrors continuable;
    Font* font = loadFont(path.c_str(), path.c_str(), nullptr, fontCharacterTable);
    std::remove(path.c_str()); // loaded: the picture is no longer needed
    EXPECT_TRUE(recordedMessages().empty());
    struct Case {
        unsigned char ch;
        float width;
        float u, v;
    } cases[] = {
        {'a', 40.0f / 64, 0.0f, 0.0f},     {'d', 23.0f / 64, 0.375f, 0.0f}, {'e', 63.0f / 64, 0.5f, 0.0f},
        {'b', 63.0f / 64, 0.125f, 0.0f},   {'c', 1.0f / 64, 0.25f, 0.0f},   {'j', 0.625f, 0.125f, 0.125f},
        {0xE5, 0.625f, 0.25f, 0.375f},     {'2', 0.625f, 0.875f, 0.375f},   {'\\', 0.625f, 0.875f, 0.75f},
        {'-', 16.0f / 64, 0.875f, 0.875f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(font->glyphWidth[c.ch], c.width) << "character " << int(c.ch);
        EXPECT_FLOAT_EQ(font->glyphCell[c.ch].u, c.u) << "character " << int(c.ch);
        EXPECT_FLOAT_EQ(font->glyphCell[c.ch].v, c.v) << "character " << int(c.ch);
    }
    EXPECT_FLOAT_EQ(font->glyphWidth['a'], 0.625f);
    for (int outside : {65, 32, 37, 255}) { // 'A', blank, '%', 0xFF
        EXPECT_EQ(font->glyphWidth[outside], 0.0f) << outside;
        EXPECT_EQ(font->glyphCell[outside].u, 0.0f);
        EXPECT_EQ(font->glyphCell[outside].v, 0.0f);
    }
    ASSERT_NE(font->texture, nullptr);
    EXPECT_EQ(font->texture->width, kImageSize);
    EXPECT_EQ(font->texture->height, kImageSize);
}

TEST(FontMetrics, CellWithoutTwoInkedColumnsIsFatalWithItsNumbers) {
    openTestGlContext(kWidth, kHeight);
    // 'q' (row 2, column 0) has cyan ink with no red in it, 'z' (row 3, column 1) has one inked
    // column.
    const std::string path = writeFontImage("ostravel_font_broken.jpg", [](int row, int column) -> Ink {
        if (row == 2 && column == 0) return {8, 55, 0, 255};
        if (row == 3 && column == 1) return {20, 20};
        return standardInk(row, column);
    });
    ContinuableErrors continuable;
    Font* font = loadFont(path.c_str(), path.c_str(), nullptr, fontCharacterTable);
    std::remove(path.c_str()); // loaded: the picture is no longer needed
    ASSERT_EQ(recordedMessages().size(), 2u);
    EXPECT_EQ(recordedMessages()[0].text,
              "les erreurs du not finding le start/end of font no 113, start=-1, end=-1");
    EXPECT_EQ(recordedMessages()[1].text,
              "les erreurs du not finding le start/end of font no 122, start=20, end=20");
    EXPECT_EQ(font->glyphWidth['q'], 0.0f);
    EXPECT_EQ(font->glyphWidth['z'], 0.0f);
    EXPECT_FLOAT_EQ(font->glyphWidth['r'], 0.625f);
}

TEST_F(FontLayout, LeadingBlankTakesThePlaceOfTheFirstCharacterShift) {
    const int alone = draw("a").leftmost(0);
    const int afterBlank = draw(" a").leftmost(0);
    const int afterTwoBlanks = draw("  a").leftmost(0);
    ASSERT_GE(alone, 0);
    EXPECT_EQ(afterBlank, alone) << "the blank's 1.0 replaces the first glyph's 1.0";
    EXPECT_NEAR(afterTwoBlanks - afterBlank, kUnitPixels, 1.0f);
}

TEST_F(FontLayout, GlyphsAdvanceByTwiceTheirWidthPlusGapTimesSpacing) {
    const float colours[2][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    for (float spacing : {1.0f, 1.5f}) {
        const Picture p = draw("ab", 0, spacing, &colours[0][0]);
        const float advance = 2.0f * (0.625f + 0.05f) * spacing * kUnitPixels;
        EXPECT_NEAR(p.leftmost(1) - p.leftmost(0), advance, 1.0f) << "spacing " << spacing;
    }
}

TEST_F(FontLayout, CentringShiftsLeftByTheSummedWidths) {
    struct Case {
        const char* text;
        float spacing;
        float shiftUnits; // half of the laid-out width
    } cases[] = {
        {"ab", 1.0f, (0.625f + 0.05f) * 2},
        {"ab", 2.0f, (0.625f + 0.05f) * 2 * 2},
        {"a b", 1.0f, (0.625f + 0.05f) * 2 + 0.5f},
    };
    for (const Case& c : cases) {
        const int start = draw(c.text, 0, c.spacing).leftmost(0);
        const int centred = draw(c.text, 1, c.spacing).leftmost(0);
        EXPECT_NEAR(start - centred, c.shiftUnits * kUnitPixels, 1.0f) << c.text << " spacing " << c.spacing;
    }
}

TEST_F(FontLayout, CharactersTakeTheirColoursAndOffsets) {
    const float colours[2][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    const float offsets[2][3] = {{0.0f, 0.0f, 99.0f}, {0.5f, 1.0f, 99.0f}};
    const Picture plain = draw("ab", 0, 1.0f, &colours[0][0]);
    const Picture moved = draw("ab", 0, 1.0f, &colours[0][0], &offsets[0][0]);
    EXPECT_EQ(moved.leftmost(0), plain.leftmost(0));
    EXPECT_EQ(moved.lowest(0), plain.lowest(0));
    EXPECT_NEAR(moved.leftmost(1) - plain.leftmost(1), 0.5f * kUnitPixels, 1.0f);
    // One unit up is size * 32 pixels.
    EXPECT_NEAR(moved.lowest(1) - plain.lowest(1), kSize * 32.0f, 1.0f);
    EXPECT_EQ(plain.leftmost(2), -1) << "no blue anywhere";
}

TEST_F(FontLayout, NullColoursUseTheCurrentColourAndWhiteIsLeftAfterwards) {
    clearPicture();
    setColour(0, 0, 1, 1);
    printText(font, 0.0f, 0.0f, 0, 0.0f, kSize, 1.0f, 0, nullptr, nullptr, RF_ALPHA_BLEND, "a");
    const Picture p = readPicture();
    EXPECT_GE(p.leftmost(2), 0);
    EXPECT_EQ(p.leftmost(0), -1);

    setColour(1, 1, 1, 1);
    const float colours[2][4] = {{1, 0, 0, 0.5f}, {0, 1, 0, 1}};
    printText(font, 0.0f, 0.0f, 0, 0.0f, kSize, 1.0f, 0, &colours[0][0], nullptr, RF_ALPHA_BLEND, "ab");
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(renderState.colour[i], 1.0f);
}

TEST_F(FontLayout, FormattedArgumentsAreDrawn) {
    clearPicture();
    printText(font, 0.0f, 0.0f, 0, 0.0f, kSize, 1.0f, 0, nullptr, nullptr, RF_ALPHA_BLEND, "%c%d", 'a', 7);
    const Picture formatted = readPicture();
    EXPECT_EQ(formatted.rgba, draw("a7").rgba);
    EXPECT_NE(formatted.rgba, draw("a").rgba);
}

TEST_F(FontLayout, RotatedFrameRunsTheTextUpwards) {
    const float colours[2][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    const Picture p = draw("ab", 0, 1.0f, &colours[0][0], nullptr, 1);
    EXPECT_NEAR(p.lowest(1) - p.lowest(0), 2.0f * 0.675f * kSize * 32.0f, 1.0f);
}

TEST_F(FontLayout, OverlongTextIsCutAtTheBuffer) {
    // Centring by 2 with spacing 0 brings every glyph after n blanks back to the origin, so the
    // last two characters land on the same spot: green shows only if the second one survived.
    static float colours[8001][4];
    for (auto& c : colours)
        std::copy(kRed, kRed + 4, c);
    struct Case {
        int blanks;
        bool secondDrawn;
    } cases[] = {{7997, true}, {7998, false}, {9000, false}};
    for (const Case& c : cases) {
        std::string text(c.blanks, ' ');
        text += "ab";
        if (c.blanks + 1 < 8001) std::copy(kGreen, kGreen + 4, colours[c.blanks + 1]);
        const Picture p = draw(text.c_str(), 2, 0.0f, &colours[0][0]);
        if (c.blanks + 1 < 8001) std::copy(kRed, kRed + 4, colours[c.blanks + 1]);
        if (c.blanks < 8000) {
            EXPECT_EQ(p.leftmost(1) >= 0, c.secondDrawn) << c.blanks << " blanks";
        } else {
            EXPECT_EQ(p.leftmost(0), -1) << "only blanks fit";
            EXPECT_EQ(p.leftmost(1), -1);
        }
    }
}
