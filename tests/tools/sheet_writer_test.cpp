// The contact sheet's layout, labels and file, without the show: tiles of known colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "png_file.h"
#include "sheet_writer.h"

namespace {

// A tile as GL reads it, bottom row first: the top half `top`, the bottom half `bottom`.
std::vector<uint8_t> twoToneTile(int width, int height, uint8_t top, uint8_t bottom) {
    // Every byte starts at 255, so the fourth byte of each pixel stays 255 while the memset below
    // writes only the three colour bytes.
    std::vector<uint8_t> rgba(size_t(width) * height * 4, 255);
    // Row 0 is the picture's bottom as GL reads it, so rows below height / 2 take `bottom`: for a
    // 36-row tile, rows 0 to 17 get `bottom` and rows 18 to 35 get `top`.
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            std::memset(&rgba[(size_t(row) * width + x) * 4], row < height / 2 ? bottom : top, 3);
    return rgba;
}

// The light pixels of the label strip under a tile.
int inkUnder(const ContactSheet& sheet, int column, int row) {
    int ink = 0;
    // Each grid row is a tile with its label strip directly under it. So the strip of grid row 1,
    // under a 36-high tile, starts at 1 * (36 + kSheetLabelHeight) + 36.
    const int top = row * (sheet.tileHeight + kSheetLabelHeight) + sheet.tileHeight;
    // Only the first (red) byte of each three-byte pixel is read. A value above 128 counts as ink.
    for (int y = top; y < top + kSheetLabelHeight; ++y)
        for (int x = column * sheet.tileWidth; x < (column + 1) * sheet.tileWidth; ++x)
            ink += sheet.pixels[(size_t(y) * sheet.width + x) * 3] > 128;
    return ink;
}

} // namespace

// Labels keep only the decimals they need. 3.25 + 1e-9 must still read "3.25", not a long tail of
// digits.
TEST(ContactSheetLabels, DemoTimesWithoutTrailingZeros) {
    const std::pair<double, const char*> cases[] = {{0.0, "0"},   {2.5, "2.5"},          {17.0625, "17.0625"},
                                                    {27.0, "27"}, {3.25 + 1e-9, "3.25"}, {10.0, "10"}};
    for (const auto& [time, label] : cases)
        EXPECT_EQ(sheetTimeLabel(time), label) << time;
}

// Each case gives a tile count and tile size, then the grid expected. Three 64x36 tiles take 2 x 2
// with one empty cell, and tall 90x160 tiles take more columns than rows.
TEST(ContactSheetLayout, AboutAsWideAsTallWithEveryTileInIt) {
    const struct {
        int tiles, width, height, columns, rows;
    } cases[] = {{1, 160, 90, 1, 1},
                 {3, 64, 36, 2, 2},
                 {109, 160, 90, 9, 13},
                 {109, 128, 72, 9, 13},
                 {4, 90, 160, 3, 2}};
    for (const auto& c : cases) {
        int columns = 0, rows = 0;
        sheetGrid(c.tiles, c.width, c.height, &columns, &rows);
        EXPECT_EQ(columns, c.columns) << c.tiles << " tiles of " << c.width << "x" << c.height;
        EXPECT_EQ(rows, c.rows) << c.tiles << " tiles of " << c.width << "x" << c.height;
        // Whatever the shape, the grid has a cell for every tile.
        EXPECT_GE(columns * rows, c.tiles);
    }
}

// 100000 tiles of 1280x720 are too many for one sheet. The error message must point the user to
// the --step option.
TEST(ContactSheetLayout, RefusesASheetBeyondItsLargestSide) {
    ContactSheet sheet;
    std::string error;
    EXPECT_FALSE(openSheet(&sheet, 100000, 1280, 720, &error));
    EXPECT_NE(error.find("--step"), std::string::npos) << error;
}

TEST(ContactSheetLayout, TilesUprightInOrderWithTheirLabels) {
    ContactSheet sheet;
    std::string error;
    // Three 64x36 tiles give the 2 x 2 grid checked above: two tiles wide and two rows, each a
    // tile plus its label strip.
    ASSERT_TRUE(openSheet(&sheet, 3, 64, 36, &error)) << error;
    ASSERT_EQ(sheet.width, 128);
    ASSERT_EQ(sheet.height, 2 * (36 + kSheetLabelHeight));
    // Each tile has its own top and bottom tone, so a tile that is flipped or swapped with another
    // fails the checks below.
    const uint8_t tones[3][2] = {{200, 10}, {60, 120}, {90, 30}};
    // Tiles 0, 1 and 2 are labelled "0", "0.25" and "0.5".
    for (int i = 0; i < 3; ++i)
        placeSheetTile(&sheet, i, twoToneTile(64, 36, tones[i][0], tones[i][1]).data(),
                       sheetTimeLabel(i * 0.25).c_str());
    for (int i = 0; i < 3; ++i) {
        // Tile i sits in column i % 2 and grid row i / 2, at 64 pixels per column.
        const int left = (i % 2) * 64, top = (i / 2) * (36 + kSheetLabelHeight);
        // GL's bottom row first becomes the file's top row first: the tile stands upright.
        EXPECT_EQ(sheet.pixels[(size_t(top + 2) * sheet.width + left + 5) * 3], tones[i][0]) << i;
        // Row 33 of a 36-high tile is in its lower half, which must hold the bottom tone.
        EXPECT_EQ(sheet.pixels[(size_t(top + 33) * sheet.width + left + 5) * 3], tones[i][1]) << i;
        // More than 10 light pixels in the strip shows that a label was drawn there.
        EXPECT_GT(inkUnder(sheet, i % 2, i / 2), 10) << i;
    }
    // The fourth cell has no tile and no label.
    EXPECT_EQ(inkUnder(sheet, 1, 1), 0);
    // "0.25" is wider than "0".
    EXPECT_GT(inkUnder(sheet, 1, 0), inkUnder(sheet, 0, 0));

    // The file is written in the working folder and removed at the end.
    const std::string path = "sheet_writer_test.png";
    ASSERT_TRUE(writeSheet(&sheet, path.c_str()));
    const RgbPicture read = readPngRgb(path);
    EXPECT_EQ(read.width, sheet.width);
    EXPECT_EQ(read.height, sheet.height);
    // The PNG read back must hold exactly the sheet's RGB bytes, three per pixel, top row first.
    EXPECT_EQ(read.rgb, sheet.pixels);
    std::remove(path.c_str());
}
