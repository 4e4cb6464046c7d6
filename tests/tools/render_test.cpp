// The offline renderer end to end: real frames of the show as PNG files.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {
// Every test runs in a process of its own, side by side with others: names carry the test's name.
std::string ownName(const std::string& name) {
    return std::string("render_test_") + testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
           name;
}

// Runs the renderer with arguments, its standard error going to ownName("stderr.txt"); its exit status.
int runRenderer(const std::string& arguments) {
    const std::string command =
        std::string(OSTRAVEL_RENDER_PATH) + " " + arguments + " 2>" + ownName("stderr.txt");
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    int brightAround(int cx, int cy, int radius) const {
        int count = 0;
        for (int y = cy - radius; y < cy + radius; y++)
            for (int x = cx - radius * 3; x < cx + radius * 3; x++) {
                const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                count += p[0] > 160 && p[1] > 160 && p[2] > 160;
            }
        return count;
    }
    int maxValue() const {
        int m = 0;
        for (uint8_t v : rgb)
            m = v > m ? v : m;
        return m;
    }
};

Picture readPng(const std::string& path) {
    Picture picture;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return picture;
}
} // namespace

TEST(OfflineRenderer, TitleFrameShowsBrightTextAroundTheCentre) {
    ASSERT_EQ(runRenderer("--time 1.5 --size 320x180 --out " + ownName("render_title.png")), 0)
        << readFile(ownName("stderr.txt"));
    const Picture picture = readPng(ownName("render_title.png"));
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 180);
    EXPECT_GT(picture.brightAround(160, 90, 20), 50);
}

TEST(OfflineRenderer, FrameAfterTheEndIsBlack) {
    ASSERT_EQ(runRenderer("--time 27.5 --size 320x180 --out " + ownName("render_end.png")), 0)
        << readFile(ownName("stderr.txt"));
    const Picture picture = readPng(ownName("render_end.png"));
    ASSERT_EQ(picture.width, 320);
    EXPECT_LE(picture.maxValue(), 2);
}

TEST(OfflineRenderer, SameTimeGivesIdenticalFiles) {
    ASSERT_EQ(runRenderer("--time 5.5 --size 256x144 --out " + ownName("render_same_1.png")), 0);
    ASSERT_EQ(runRenderer("--time 5.5 --size 256x144 --out " + ownName("render_same_2.png")), 0);
    const std::string first = readFile(ownName("render_same_1.png"));
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, readFile(ownName("render_same_2.png")));
}

TEST(OfflineRenderer, RangeWritesNumberedFramesInOrder) {
    std::system("rm -rf render_range");
    // 0.1 pattern is 0.676 s: at 10 frames a second, frames 0 to 6.
    ASSERT_EQ(runRenderer("--from 14.0 --to 14.1 --fps 10 --size 160x90 --out render_range"), 0)
        << readFile(ownName("stderr.txt"));
    for (int i = 0; i <= 6; i++) {
        char name[64];
        std::snprintf(name, sizeof name, "render_range/%06d.png", i);
        EXPECT_EQ(readPng(name).width, 160) << name;
    }
    EXPECT_TRUE(readFile("render_range/000007.png").empty());
}

TEST(OfflineRenderer, BadOptionsExitWithStatusTwoAndSayWhy) {
    EXPECT_EQ(runRenderer("--time soon --out x.png"), 2);
    EXPECT_NE(readFile(ownName("stderr.txt")).find("--time"), std::string::npos);
}
