// The offline renderer end to end: real frames of the show as PNG files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "png_file.h"
#include "renderer_run.h"

const char* const kRendererTestPrefix = "render_test_";

namespace {
// Pixels with every channel above 160 in a box 6 radius wide and 2 radius high around (cx, cy).
int brightAround(const RgbPicture& picture, int cx, int cy, int radius) {
    // Counts pixels in x from cx - 3*radius to cx + 3*radius - 1 and y from cy - radius to cy +
    // radius - 1, with no bounds check, so the caller must keep that box inside the picture. With
    // (160, 90, 20) on a 320 x 180 frame the box is x 100..219 and y 70..109, which is 4800
    // pixels.
    int count = 0;
    for (int y = cy - radius; y < cy + radius; y++)
        for (int x = cx - radius * 3; x < cx + radius * 3; x++) {
            // The picture is packed RGB with no row padding, so pixel (x, y) starts at byte (y *
            // width + x) * 3.
            const uint8_t* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
            // Each comparison is a bool, so a pixel adds 1 only when red, green and blue all
            // exceed 160.
            count += p[0] > 160 && p[1] > 160 && p[2] > 160;
        }
    return count;
}

// Gives the largest single channel byte in the whole picture, and 0 for an empty picture.
int maxValue(const RgbPicture& picture) {
    int m = 0;
    for (uint8_t v : picture.rgb)
        m = v > m ? v : m;
    return m;
}
} // namespace

TEST(OfflineRenderer, TitleFrameShowsBrightTextAroundTheCentre) {
    ASSERT_EQ(runRenderer("--time 1.5 --size 320x180 --out " + ownName("render_title.png")), 0)
        << readFile(ownName("stderr.txt"));
    const RgbPicture picture = readPngRgb(ownName("render_title.png"));
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 180);
    // More than 50 of the 4800 pixels in the central box must be near white. That is a loose floor
    // which the title text passes whatever its exact shape.
    EXPECT_GT(brightAround(picture, 160, 90, 20), 50);
}

TEST(OfflineRenderer, FrameAfterTheEndIsBlack) {
    ASSERT_EQ(runRenderer("--time 27.5 --size 320x180 --out " + ownName("render_end.png")), 0)
        << readFile(ownName("stderr.txt"));
    const RgbPicture picture = readPngRgb(ownName("render_end.png"));
    ASSERT_EQ(picture.width, 320);
    // Up to 2 is allowed rather than exact zero, so the last frame may still be slightly lit
    // without failing the test.
    EXPECT_LE(maxValue(picture), 2);
}

// The two files are compared byte for byte rather than by decoded pixels, so both the drawing and
// the PNG encoding must be deterministic for a given time and size.
TEST(OfflineRenderer, SameTimeGivesIdenticalFiles) {
    ASSERT_EQ(runRenderer("--time 5.5 --size 256x144 --out " + ownName("render_same_1.png")), 0);
    ASSERT_EQ(runRenderer("--time 5.5 --size 256x144 --out " + ownName("render_same_2.png")), 0);
    const std::string first = readFile(ownName("render_same_1.png"));
    // Two unreadable files would compare equal, so the first is required to hold something.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, readFile(ownName("render_same_2.png")));
}

TEST(OfflineRenderer, RangeWritesNumberedFramesInOrder) {
    // Clears frames left by an earlier run. Without it, old files could satisfy the checks below,
    // including the absence check on frame 7.
    std::system("rm -rf render_range");
    // 0.1 pattern is 0.676 s: at 10 frames a second, frames 0 to 6.
    ASSERT_EQ(runRenderer("--from 14.0 --to 14.1 --fps 10 --size 160x90 --out render_range"), 0)
        << readFile(ownName("stderr.txt"));
    // Frames are named by their index, zero-padded to six digits and starting at 000000.
    for (int i = 0; i <= 6; i++) {
        char name[64];
        std::snprintf(name, sizeof name, "render_range/%06d.png", i);
        EXPECT_EQ(readPngRgb(name).width, 160) << name;
    }
    // Frame 7 would fall at 0.7 s, past the range's 0.676 s end, so no such file may exist.
    EXPECT_TRUE(readFile("render_range/000007.png").empty());
}

// A contact sheet of three moments: its first tile is the frame a single render makes of the same
// moment (both drawn first after start-up), the next tiles follow in time, each labelled.
TEST(OfflineRenderer, SheetHoldsTheRangesFramesInOrderWithLabels) {
    // A range from 1 to 1.5 in steps of 0.25 gives the three moments 1, 1.25 and 1.5, one tile
    // each.
    ASSERT_EQ(
        runRenderer("--from 1 --to 1.5 --step 0.25 --size 64x36 --quiet --sheet " + ownName("sheet.png")), 0)
        << readFile(ownName("stderr.txt"));
    ASSERT_EQ(runRenderer("--time 1 --size 64x36 --out " + ownName("first.png")), 0)
        << readFile(ownName("stderr.txt"));
    const RgbPicture sheet = readPngRgb(ownName("sheet.png"));
    const RgbPicture first = readPngRgb(ownName("first.png"));
    // Three tiles of 64 x 36 with a 16-pixel label strip each, two to a row.
    ASSERT_EQ(sheet.width, 128);
    // There are two rows because three tiles at two to a row need a second row. Each row is 36
    // picture rows plus a 16-row label strip, which is 52 in all.
    ASSERT_EQ(sheet.height, 2 * (36 + 16));
    ASSERT_EQ(first.width, 64);
    // Copies the 64 x 36 picture part of tile index. Index 0 starts at (0, 0), 1 at (64, 0) and 2
    // at (0, 52).
    auto tile = [&](int index) {
        std::vector<uint8_t> rgb;
        const int left = (index % 2) * 64, top = (index / 2) * 52;
        for (int y = top; y < top + 36; y++)
            rgb.insert(rgb.end(), sheet.rgb.begin() + (static_cast<size_t>(y) * 128 + left) * 3,
                       sheet.rgb.begin() + (static_cast<size_t>(y) * 128 + left + 64) * 3);
        return rgb;
    };
    // The first tile must equal the single render exactly, byte for byte, not just closely.
    EXPECT_EQ(tile(0), first.rgb);
    EXPECT_NE(tile(1), tile(0));
    EXPECT_NE(tile(2), tile(1));
    // Each label strip carries light text; the empty fourth cell none.
    auto ink = [&](int index) {
        int count = 0;
        // The label strip starts 36 rows below its tile's top. Only the red channel is tested, and
        // a byte above 128 counts as ink.
        const int left = (index % 2) * 64, top = (index / 2) * 52 + 36;
        for (int y = top; y < top + 16; y++)
            for (int x = left; x < left + 64; x++)
                count += sheet.rgb[(static_cast<size_t>(y) * 128 + x) * 3] > 128;
        return count;
    };
    for (int i = 0; i < 3; i++)
        EXPECT_GT(ink(i), 10) << "tile " << i;
    // Cell 3 sits at (64, 52), beside the third tile, and no tile fills it.
    EXPECT_EQ(ink(3), 0);
}

// The lines --stats prints for a window: its name, then the frame count and eight figures.
struct StatsLine {
    std::string name;
    // Stays -1 unless a line parses, though unparsed lines are dropped anyway.
    int frames = -1;
    double figures[8] = {};
};

// Splits text on newlines, and a last line without one still counts because npos is replaced by
// the text's size. It keeps only lines that start with a known window name and carry all the
// numbers after it.
std::vector<StatsLine> statsLines(const std::string& text) {
    std::vector<StatsLine> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        for (const char* name : {"opening", "planet", "hollow world", "finale", "whole range"}) {
            // rfind at position 0 is a prefix test. No name is a prefix of another, so a line
            // matches at most one name.
            if (line.rfind(name, 0) != 0) continue;
            StatsLine parsed;
            parsed.name = name;
            const char* rest = line.c_str() + std::strlen(name);
            double* f = parsed.figures;
            // Eight conversions are needed: the frame count and seven figures into figures[0] to
            // figures[6]. figures[7] keeps its zero, and a line with fewer numbers is skipped.
            if (std::sscanf(rest, "%d %lf %lf %lf %lf %lf %lf %lf", &parsed.frames, &f[0], &f[1], &f[2],
                            &f[3], &f[4], &f[5], &f[6]) == 8)
                lines.push_back(parsed);
        }
    }
    return lines;
}

TEST(OfflineRenderer, StatsPrintEachSceneWindowAndTheWholeRange) {
    // 3.4 to 4.0 crosses from the opening into the planet: the cross-fade frames count in both.
    const std::string out = ownName("stdout.txt");
    // The command is built by hand so that standard output is captured in a file of its own for
    // parsing.
    const std::string command = std::string(OSTRAVEL_RENDER_PATH) +
                                " --from 3.4 --to 4.0 --fps 10 --size 160x90 --stats --quiet >" + out +
                                " 2>" + ownName("stderr.txt");
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(ownName("stderr.txt"));
    const std::vector<StatsLine> lines = statsLines(readFile(out));
    // Only the windows the range touches are printed. Here those are the opening and the planet,
    // then the whole-range line, and neither the hollow world nor the finale appears.
    ASSERT_EQ(lines.size(), 3u) << readFile(out);
    EXPECT_EQ(lines[0].name, "opening");
    EXPECT_EQ(lines[1].name, "planet");
    EXPECT_EQ(lines[2].name, "whole range");
    // 0.6 pattern is 4.06 s: frames 0 to 40; the planet from 3.5, the opening until 3.75.
    EXPECT_EQ(lines[2].frames, 41);
    EXPECT_LT(lines[0].frames, lines[2].frames);
    EXPECT_LT(lines[1].frames, lines[2].frames);
    EXPECT_GT(lines[0].frames + lines[1].frames, lines[2].frames) << "cross-fade frames count in both";
    for (const StatsLine& line : lines) {
        const double* f = line.figures; // median, p95, worst, cpu, wait, ours, driver
        EXPECT_GT(f[0], 0.0) << line.name;
        EXPECT_LE(f[0], f[1]) << line.name;
        EXPECT_LE(f[1], f[2]) << line.name;
        EXPECT_GE(f[3], 0.0) << line.name;
        EXPECT_GE(f[5], 0.0) << line.name;
        EXPECT_GE(f[6], 0.0) << line.name;
    }
}

TEST(OfflineRenderer, StatsWithOutputStillWriteTheFrames) {
    std::system("rm -rf render_stats_frames");
    const std::string out = ownName("stdout.txt");
    const std::string command = std::string(OSTRAVEL_RENDER_PATH) +
                                " --from 20.0 --to 20.1 --fps 10 --size 160x90 --stats --quiet --out "
                                "render_stats_frames >" +
                                out + " 2>" + ownName("stderr.txt");
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(ownName("stderr.txt"));
    const std::vector<StatsLine> lines = statsLines(readFile(out));
    ASSERT_EQ(lines.size(), 2u) << readFile(out);
    EXPECT_EQ(lines[0].name, "finale");
    // lines[1] is the whole-range line. As in the range test, 0.1 patterns is 0.676 s, which gives
    // the 7 frames 0 to 6.
    EXPECT_EQ(lines[1].frames, 7);
    for (int i = 0; i <= 6; i++) {
        char name[64];
        std::snprintf(name, sizeof name, "render_stats_frames/%06d.png", i);
        EXPECT_EQ(readPngRgb(name).width, 160) << name;
    }
}

TEST(OfflineRenderer, BadOptionsExitWithStatusTwoAndSayWhy) {
    // "soon" is not a number, so option parsing rejects it with status 2. The message must name
    // the option at fault.
    EXPECT_EQ(runRenderer("--time soon --out x.png"), 2);
    EXPECT_NE(readFile(ownName("stderr.txt")).find("--time"), std::string::npos);
}

TEST(OfflineRenderer, OutputThroughASymbolicLinkGoesWhereTheLinkPoints) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        const char* arguments; // before the output
        const char* option;    // the output option
    } cases[] = {
        {"frame.png", "--time 1 --size 64x36", "--out"},
        {"sheet.png", "--from 1 --to 1.25 --step 0.25 --size 64x36", "--sheet"},
        {"video.mkv", "--from 1 --to 1.1 --fps 10 --size 64x36", "--out"},
    };
    for (const Case& c : cases) {
        // The link names its target relatively, in a folder of its own; the target does not exist yet.
        const fs::path folder = ownName(std::string("linked_") + c.name);
        // Starts each case from an empty folder so the single-file count at the end sees only this
        // run's output.
        fs::remove_all(folder);
        fs::create_directories(folder / "files");
        const fs::path link = folder / c.name;
        // The target is relative, so it resolves against the link's own folder to
        // folder/files/name. It does not exist yet, so the link dangles until the renderer writes
        // through it.
        fs::create_symlink(fs::path("files") / c.name, link);
        ASSERT_EQ(runRenderer(std::string(c.arguments) + " --quiet " + c.option + " " + link.string()), 0)
            << c.name << ": " << readFile(ownName("stderr.txt"));
        // If the output were created beside the link and renamed onto its name, the link would
        // become a plain file and this check would fail.
        EXPECT_TRUE(fs::is_symlink(link)) << c.name << ": the link was replaced";
        EXPECT_GT(fs::file_size(folder / "files" / c.name), 0u) << c.name;
        // Exactly one entry must be left in files, so no temporary or partial file remains next to
        // the real output.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder / "files"), fs::directory_iterator()), 1)
            << c.name << ": only the file itself is left";
    }
}
