// The pack the build made: its size, every picture where the directory says and as designed.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/pack_directory.h"
#include "contact_sheet.h"
#include "media_images.h"

namespace {

std::vector<uint8_t> readPack() {
    std::ifstream file("datafile.dat", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

const PackEntry& entryNamed(const char* name) {
    for (const PackEntry& entry : packDirectory)
        if (std::strcmp(entry.name, name) == 0) return entry;
    ADD_FAILURE() << "no directory entry " << name;
    return packDirectory[0];
}

struct Decoded {
    int width = 0, height = 0, components = 0;
    std::vector<uint8_t> rgb;
};

// Decodes the way the show does: a stdio stream positioned at the entry's offset.
Decoded decodeFromPack(const char* name) {
    Decoded d;
    FILE* file = std::fopen("datafile.dat", "rb");
    if (!file) return d;
    std::fseek(file, entryNamed(name).offset, SEEK_SET);
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    d.width = int(info.output_width);
    d.height = int(info.output_height);
    d.components = info.output_components;
    d.rgb.resize(size_t(d.width) * d.height * 3);
    std::vector<uint8_t> row(size_t(d.width) * info.output_components);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        size_t y = info.output_scanline;
        jpeg_read_scanlines(&info, rows, 1);
        std::memcpy(&d.rgb[y * d.width * 3], row.data(), std::min(row.size(), size_t(d.width) * 3));
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return d;
}

uint8_t red(const Decoded& d, int x, int y) {
    return d.rgb[(size_t(y) * d.width + x) * 3];
}

class PackTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { pack = new std::vector<uint8_t>(readPack()); }
    static void TearDownTestSuite() { delete pack; }
    static std::vector<uint8_t>* pack;
};
std::vector<uint8_t>* PackTest::pack = nullptr;

TEST_F(PackTest, PackIsExactlyAsLongAsTheDirectorySays) {
    EXPECT_EQ(int64_t(pack->size()), kPackFileSize);
    const PackEntry& last = packDirectory[kPackEntryCount - 1];
    EXPECT_EQ(int64_t(last.offset) + last.size, kPackFileSize);
}

TEST_F(PackTest, EveryPictureEntryIsOneJpegEndingInsideItsEntryThenZeros) {
    ASSERT_EQ(int64_t(pack->size()), kPackFileSize);
    for (const mkdata::ImageSpec& spec : mkdata::kImageSpecs) {
        SCOPED_TRACE(spec.name);
        const PackEntry& entry = entryNamed(spec.name);
        const uint8_t* bytes = &(*pack)[size_t(entry.offset)];
        ASSERT_EQ(bytes[0], 0xFF);
        ASSERT_EQ(bytes[1], 0xD8);
        // No JFIF or EXIF marker spends the budget.
        EXPECT_FALSE(bytes[2] == 0xFF && (bytes[3] == 0xE0 || bytes[3] == 0xE1));
        // The last end-of-image marker, then nothing but padding.
        int end = -1;
        for (int i = entry.size - 2; i >= 0; --i)
            if (bytes[i] == 0xFF && bytes[i + 1] == 0xD9) {
                end = i + 2;
                break;
            }
        ASSERT_GT(end, 0);
        for (int i = end; i < entry.size; ++i)
            ASSERT_EQ(bytes[i], 0) << "at byte " << i;
    }
}

TEST_F(PackTest, EveryPictureDecodesFromItsOffsetToAnRgbImageOfItsDesignedSize) {
    for (const mkdata::ImageSpec& spec : mkdata::kImageSpecs) {
        SCOPED_TRACE(spec.name);
        Decoded d = decodeFromPack(spec.name);
        EXPECT_EQ(d.components, 3);
        EXPECT_EQ(d.width, spec.width);
        EXPECT_EQ(d.height, spec.height);
    }
}

TEST(PictureDesign, PairsShareTheirSizeAndAtlasesDivideEvenly) {
    int pairs = 0;
    for (const mkdata::ImageSpec& spec : mkdata::kImageSpecs) {
        SCOPED_TRACE(spec.name);
        EXPECT_EQ(spec.width % spec.columns, 0);
        EXPECT_EQ(spec.height % spec.rows, 0);
        if (!spec.colourName) continue;
        ++pairs;
        bool found = false;
        for (const mkdata::ImageSpec& colour : mkdata::kImageSpecs)
            if (std::strcmp(colour.name, spec.colourName) == 0) {
                found = true;
                EXPECT_EQ(colour.width, spec.width);
                EXPECT_EQ(colour.height, spec.height);
                EXPECT_EQ(colour.columns, spec.columns);
                EXPECT_EQ(colour.rows, spec.rows);
            }
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(pairs, 5); // atmos, puff, spark atlas, trees, font
}

TEST(PictureDesign, TheShowsAtlasesHaveTheGridsItCutsThemInto) {
    for (const char* name : {"data/atmopart3_c.jpg", "data/tree_c.jpg", "data/neuropol.jpg"}) {
        SCOPED_TRACE(name);
        for (const mkdata::ImageSpec& spec : mkdata::kImageSpecs) {
            if (std::strcmp(spec.name, name) != 0) continue;
            int columns = std::strstr(name, "atmopart3") ? 2 : std::strstr(name, "tree") ? 1 : 8;
            int rows = std::strstr(name, "atmopart3") ? 4 : std::strstr(name, "tree") ? 4 : 8;
            EXPECT_EQ(spec.columns, columns);
            EXPECT_EQ(spec.rows, rows);
        }
    }
}

// The font loader measures each cell's inked columns (red above 8) and stops on fewer than two;
// the layout also assumes the ink is centred in its cell.
TEST(FontSheet, EveryCellHasInkCentredInItWithAtLeastTwoInkedColumns) {
    Decoded d = decodeFromPack("data/neuropol.jpg");
    ASSERT_EQ(d.width, 512);
    const int cw = d.width / 8, chh = d.height / 8;
    for (int cell = 0; cell < 64; ++cell) {
        int x0 = (cell % 8) * cw, y0 = (cell / 8) * chh;
        int start = -1, end = -1;
        for (int k = 0; k < cw; ++k)
            for (int y = y0; y < y0 + chh; ++y)
                if (red(d, x0 + k, y) > 8) {
                    if (start < 0) start = k;
                    end = k;
                }
        SCOPED_TRACE("cell " + std::to_string(cell) + " character " +
                     std::to_string(int(static_cast<unsigned char>(mkdata::kFontCharacters[cell]))));
        ASSERT_GE(start, 0);
        EXPECT_GT(end, start);
        EXPECT_NEAR((start + end) * 0.5, cw * 0.5, 3.0);
    }
}

TEST(FontSheet, AlphaMatchesTheGlyphs) {
    Decoded colour = decodeFromPack("data/neuropol.jpg");
    Decoded alpha = decodeFromPack("data/neuropol_a.jpg");
    ASSERT_EQ(colour.rgb.size(), alpha.rgb.size());
    int opaqueOnBlack = 0, opaque = 0;
    for (size_t i = 0; i < alpha.rgb.size(); i += 3) {
        if (alpha.rgb[i] > 200) {
            ++opaque;
            if (colour.rgb[i] < 128) ++opaqueOnBlack;
        }
    }
    EXPECT_GT(opaque, 10000);               // plenty of ink
    EXPECT_LT(opaqueOnBlack, opaque / 100); // where it is opaque, the glyph is white
}

// The texts are drawn over pale puffs as well as black space: round every glyph the alpha holds a
// translucent dark treatment (the colour there is black), weighted down and to the right so that
// it falls into the gap before the next glyph rather than onto the one before; and nothing of it
// reaches a cell's border, where filtering would carry it into the neighbour.
TEST(FontSheet, EachGlyphCastsATranslucentDarkShadowDownAndToTheRight) {
    Decoded colour = decodeFromPack("data/neuropol.jpg");
    Decoded alpha = decodeFromPack("data/neuropol_a.jpg");
    ASSERT_EQ(colour.width, 512);
    ASSERT_EQ(alpha.width, 512);
    const int cell = colour.width / 8;
    for (int index = 0; index < 64; ++index) {
        SCOPED_TRACE("cell " + std::to_string(index) + " character " +
                     std::to_string(int(static_cast<unsigned char>(mkdata::kFontCharacters[index]))));
        const int x0 = (index % 8) * cell, y0 = (index / 8) * cell;
        double inkX = 0.0, inkY = 0.0, inkCount = 0.0;
        double haloX = 0.0, haloY = 0.0, haloMass = 0.0;
        int brightestBorder = 0;
        for (int y = y0; y < y0 + cell; ++y)
            for (int x = x0; x < x0 + cell; ++x) {
                const int c = red(colour, x, y), a = red(alpha, x, y);
                if (x == x0 || y == y0 || x == x0 + cell - 1 || y == y0 + cell - 1)
                    brightestBorder = std::max(brightestBorder, a);
                if (c > 128) {
                    inkX += x, inkY += y, inkCount += 1.0;
                } else if (c < 40 && a > 48) {
                    EXPECT_LE(a, 205) << "at " << x << ", " << y; // translucent: never a solid block
                    haloX += a * double(x), haloY += a * double(y), haloMass += a;
                }
            }
        ASSERT_GT(inkCount, 0.0);
        EXPECT_GT(haloMass / 255.0, 10.0); // a dozen pixels' worth round even a full stop
        EXPECT_GT(haloX / haloMass - inkX / inkCount, 0.5);
        EXPECT_GT(haloY / haloMass - inkY / inkCount, 0.5);
        EXPECT_LE(brightestBorder, 12);
    }
}

// After the loader's 128 threshold every crown must be one clean solid shape well inside its cell.
TEST(TreeAtlas, EachCrownSurvivesTheThresholdAsAShapeAwayFromTheCellEdges) {
    Decoded alpha = decodeFromPack("data/tree_a.jpg");
    const int cell = alpha.height / 4;
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        int solid = 0, edgeSolid = 0, grey = 0;
        for (int y = row * cell; y < (row + 1) * cell; ++y)
            for (int x = 0; x < alpha.width; ++x) {
                uint8_t a = red(alpha, x, y);
                bool edge = x < 2 || x >= alpha.width - 2 || y < row * cell + 2 || y >= (row + 1) * cell - 2;
                if (a >= 128) {
                    ++solid;
                    if (edge) ++edgeSolid;
                }
                if (a > 40 && a < 215) ++grey;
            }
        double area = double(solid) / (cell * alpha.width);
        EXPECT_GT(area, 0.25);
        EXPECT_LT(area, 0.85);
        EXPECT_EQ(edgeSolid, 0);
        EXPECT_LT(grey, cell * alpha.width / 12); // a narrow soft rim, not a haze
    }
}

// Sprites are drawn as whole quads: their borders must add nothing and hide nothing, and their
// middles must show. The opening's puff is translucent even in its middle, so that a cloud of
// them builds up gradually: half opaque is what it has.
TEST(Sprites, GlowsAndPuffsFadeToNothingAtTheirBorders) {
    struct Case {
        const char* name;
        int columns, rows;
        int centre; // the least the brightest middle texel of a cell may be
    };
    const Case cases[] = {{"data/flare.jpg", 1, 1, 150},
                          {"data/atmopart_a.jpg", 1, 1, 110},
                          {"data/atmos_a.jpg", 1, 1, 150},
                          {"data/atmopart3_a.jpg", 2, 4, 150},
                          {"data/tree_a.jpg", 1, 4, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d = decodeFromPack(c.name);
        int cw = d.width / c.columns, ch = d.height / c.rows;
        int brightestBorder = 0, brightestCentre = 0;
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x) {
                int lx = x % cw, ly = y % ch;
                int v = red(d, x, y);
                if (lx == 0 || ly == 0 || lx == cw - 1 || ly == ch - 1)
                    brightestBorder = std::max(brightestBorder, v);
                if (std::abs(lx - cw / 2) < cw / 8 && std::abs(ly - ch / 2) < ch / 8)
                    brightestCentre = std::max(brightestCentre, v);
            }
        EXPECT_LE(brightestBorder, 12);
        EXPECT_GE(brightestCentre, c.centre);
    }
}

TEST(Overlay, TheMultipliedPictureIsNearWhiteInTheMiddleAndGentlyDarkerAtTheCorners) {
    Decoded d = decodeFromPack("data/leiska.jpg");
    ASSERT_GT(d.width, 0);
    int centre = red(d, d.width / 2, d.height / 2);
    int corner = red(d, 0, 0);
    EXPECT_GE(centre, 245);
    EXPECT_LT(corner, 220);
    EXPECT_GT(corner, 110);
    // Most of the picture stays bright.
    int bright = 0;
    for (size_t i = 0; i < d.rgb.size(); i += 3)
        bright += d.rgb[i] >= 225;
    EXPECT_GT(bright, int(d.rgb.size() / 3 / 2));
}

TEST(Ramps, ThePlanetRampRunsFromDeepSeaAtTheBottomToSnowAtTheTop) {
    Decoded d = decodeFromPack("data/gradient.jpg");
    ASSERT_GT(d.height, 0);
    auto at = [&](double v, int channel) {
        return int(d.rgb[(size_t(v * (d.height - 1)) * d.width + d.width / 2) * 3 + channel]);
    };
    EXPECT_GT(at(0.02, 0), 220);              // snow: bright
    EXPECT_GT(at(0.98, 2), 2 * at(0.98, 0));  // deep sea: blue
    EXPECT_LT(at(0.98, 2), 110);              // and dark
    EXPECT_GT(at(0.40, 1), at(0.40, 2) + 40); // low land (height 0.6): green
}

// Each of the planet's columns takes a single row of the ramp, so the land only shows structure
// where the ramp changes between neighbouring heights: a smooth run of one hue paints a hillside
// as a flat slab, and a near-white row turns every peak that takes it into a blank square.
TEST(Ramps, ThePlanetsLandIsBandedWarmRockAndShadedSnowRatherThanFlatSlabs) {
    Decoded d = decodeFromPack("data/gradient.jpg");
    ASSERT_GT(d.height, 0);
    auto channel = [&](int row, int c) { return int(d.rgb[(size_t(row) * d.width + d.width / 2) * 3 + c]); };
    auto luma = [&](int row) {
        return 0.2126 * channel(row, 0) + 0.7152 * channel(row, 1) + 0.0722 * channel(row, 2);
    };
    auto rowAt = [&](double v) { return int(v * d.height); };

    // The land ends at v = 0.475, where the shoreline step begins.
    for (int row = 0; row < rowAt(0.47); ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_FALSE(channel(row, 0) >= 240 && channel(row, 1) >= 240 && channel(row, 2) >= 240);
    }
    for (int row = rowAt(0.16); row < rowAt(0.30); ++row) {
        SCOPED_TRACE("rock row " + std::to_string(row));
        EXPECT_GE(channel(row, 0) - channel(row, 2), 25); // warm, not neutral grey
    }

    // Light and dark bands: count the turns of brightness of at least 8 levels across each zone.
    struct Zone {
        const char* name;
        double from, to;
        int turns;
    };
    const Zone zones[] = {{"snow and rock", 0.0, 0.30, 6}, {"forest and meadow", 0.33, 0.45, 2}};
    for (const Zone& zone : zones) {
        SCOPED_TRACE(zone.name);
        int turns = 0, direction = 0;
        double extreme = luma(rowAt(zone.from));
        for (int row = rowAt(zone.from) + 1; row < rowAt(zone.to); ++row) {
            double l = luma(row);
            if (direction == 0) {
                if (l >= extreme + 8.0 || l <= extreme - 8.0) {
                    direction = l > extreme ? 1 : -1;
                    extreme = l;
                }
            } else if ((l - extreme) * direction > 0.0) {
                extreme = l;
            } else if ((extreme - l) * direction >= 8.0) {
                ++turns;
                direction = -direction;
                extreme = l;
            }
        }
        EXPECT_GE(turns, zone.turns);
    }
}

TEST(ContactSheet, WritesAPngOfThePack) {
    std::vector<uint8_t> pack = readPack();
    const std::string path = "mkdata_test_sheet.png";
    std::string error;
    ASSERT_TRUE(mkdata::writeContactSheet(pack, path, error)) << error;
    std::ifstream file(path, std::ios::binary);
    char signature[8] = {};
    file.read(signature, 8);
    EXPECT_EQ(std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8), 0);
    std::remove(path.c_str());
}

} // namespace
