// The show's pictures against frames recorded before: a change to the drawing that alters what a
// viewer sees fails here, while the last bits a driver may round differently do not.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "png_file.h"
#include "renderer_run.h"

const char* const kRendererTestPrefix = "reference_frames_test_";

namespace {

namespace fs = std::filesystem;

// Where a change that moves edges by a pixel or rounds a blend differently still lands; a shifted
// outline, a missing sprite or a wrong colour on a few hundred pixels does not.
constexpr double kLeastPsnr = 40.0;
constexpr double kMostFarOffShare = 0.001; // of the samples, each off by more than kFarOff
constexpr int kFarOff = 8;

struct FrameLine {
    std::string name;      // a PNG file, or a folder (ending in /) of a range's frames
    std::string arguments; // the renderer's, without size and output
};

struct FrameList {
    std::string size;
    std::vector<FrameLine> lines;
};

FrameList readFrameList(const fs::path& file) {
    FrameList list;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        FrameLine entry;
        words >> entry.name;
        std::getline(words, entry.arguments);
        if (entry.name == "size")
            list.size = entry.arguments.substr(entry.arguments.find_first_not_of(' '));
        else
            list.lines.push_back(entry);
    }
    return list;
}

struct Likeness {
    double psnr;
    double farOffShare;
};

Likeness compare(const RgbPicture& a, const RgbPicture& b) {
    double squares = 0.0;
    size_t farOff = 0;
    for (size_t i = 0; i < a.rgb.size(); i++) {
        const int d = std::abs(int{a.rgb[i]} - int{b.rgb[i]});
        squares += static_cast<double>(d) * d;
        farOff += d > kFarOff;
    }
    const double mean = squares / static_cast<double>(a.rgb.size());
    return {mean == 0.0 ? INFINITY : 10.0 * std::log10(255.0 * 255.0 / mean),
            static_cast<double>(farOff) / static_cast<double>(a.rgb.size())};
}

// The recorded frame against the same frame drawn now.
void expectLike(const fs::path& recorded, const fs::path& drawn) {
    const RgbPicture a = readPngRgb(recorded.string());
    const RgbPicture b = readPngRgb(drawn.string());
    ASSERT_GT(a.width, 0) << "cannot read " << recorded;
    ASSERT_EQ(b.width, a.width) << drawn;
    ASSERT_EQ(b.height, a.height) << drawn;
    const Likeness likeness = compare(a, b);
    EXPECT_GE(likeness.psnr, kLeastPsnr)
        << recorded.filename() << " of " << recorded.parent_path().filename();
    EXPECT_LE(likeness.farOffShare, kMostFarOffShare)
        << recorded.filename() << " of " << recorded.parent_path().filename();
}

const fs::path kRecorded = fs::path(OSTRAVEL_SOURCE_DIR) / "tests/tools/data/reference_frames";

} // namespace

TEST(ReferenceFrames, TheShowDrawsWhatWasRecorded) {
    const FrameList list = readFrameList(kRecorded / "frames.txt");
    ASSERT_FALSE(list.size.empty());
    ASSERT_FALSE(list.lines.empty());
    const fs::path drawn = fs::absolute(ownName("frames"));
    fs::remove_all(drawn);
    fs::create_directories(drawn);
    int compared = 0;
    for (const FrameLine& line : list.lines) {
        const fs::path out = drawn / line.name;
        if (line.name.back() == '/') fs::create_directories(out);
        ASSERT_EQ(runRenderer(line.arguments + " --size " + list.size + " --quiet --out " + out.string()), 0)
            << readFile(ownName("stderr.txt"));
        if (line.name.back() != '/') {
            expectLike(kRecorded / line.name, out);
            compared++;
            continue;
        }
        for (const fs::directory_entry& frame : fs::directory_iterator(kRecorded / line.name)) {
            expectLike(frame.path(), out / frame.path().filename());
            compared++;
        }
        // A range that now draws more frames than were recorded is a change too.
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator{}),
                  std::distance(fs::directory_iterator(kRecorded / line.name), fs::directory_iterator{}))
            << line.name;
    }
    EXPECT_GE(compared, 23);
    fs::remove_all(drawn);
}

// The measure itself: it passes a frame against itself and fails one with a small part changed.
TEST(ReferenceFrames, TheLikenessFailsAFrameWithAPatchOfItChanged) {
    const RgbPicture recorded = readPngRgb((kRecorded / "into_the_planet.png").string());
    ASSERT_GT(recorded.width, 0);
    EXPECT_EQ(compare(recorded, recorded).psnr, INFINITY);
    // A 20 x 20 patch (0.3 % of the picture) turned to its negative, as a missing sprite would be.
    RgbPicture changed = recorded;
    for (int y = 100; y < 120; y++)
        for (int x = 200; x < 220; x++)
            for (int c = 0; c < 3; c++) {
                uint8_t& v = changed.rgb[(static_cast<size_t>(y) * recorded.width + x) * 3 + c];
                v = static_cast<uint8_t>(255 - v);
            }
    const Likeness likeness = compare(recorded, changed);
    EXPECT_TRUE(likeness.psnr < kLeastPsnr || likeness.farOffShare > kMostFarOffShare);
}
