// The offline renderer's command line: what it accepts and what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render_options.h"

namespace {
bool parse(std::vector<const char*> args, RenderOptions* options, std::string* error) {
    args.insert(args.begin(), "ostravel-render");
    return parseRenderOptions(static_cast<int>(args.size()), args.data(), options, error);
}
} // namespace

TEST(RenderOptions, SingleFrameWithDefaults) {
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--time", "2.5", "--out", "f.png"}, &options, &error)) << error;
    EXPECT_TRUE(options.single);
    EXPECT_FLOAT_EQ(options.time, 2.5f);
    EXPECT_EQ(options.width, 1280);
    EXPECT_EQ(options.height, 720);
    EXPECT_EQ(options.shape, 2);
    EXPECT_EQ(options.out, "f.png");
}

TEST(RenderOptions, RangeWithSizeAndShape) {
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--from", "1", "--to", "2", "--fps", "25", "--size", "640x360", "--shape", "16:10",
                       "--out", "frames"},
                      &options, &error))
        << error;
    EXPECT_FALSE(options.single);
    EXPECT_FLOAT_EQ(options.from, 1.0f);
    EXPECT_FLOAT_EQ(options.to, 2.0f);
    EXPECT_FLOAT_EQ(options.fps, 25.0f);
    EXPECT_EQ(options.width, 640);
    EXPECT_EQ(options.height, 360);
    EXPECT_EQ(options.shape, 1);
}

TEST(RenderOptions, BadCommandLinesAreRefusedWithAReason) {
    const std::vector<std::vector<const char*>> bad = {
        {},
        {"--time", "1"},
        {"--time", "x", "--out", "a.png"},
        {"--time", "1", "--from", "0", "--to", "1", "--fps", "30", "--out", "a"},
        {"--from", "0", "--to", "1", "--out", "a"},
        {"--from", "2", "--to", "1", "--fps", "30", "--out", "a"},
        {"--from", "0", "--to", "1", "--fps", "0", "--out", "a"},
        {"--time", "1", "--size", "1280", "--out", "a.png"},
        {"--time", "1", "--size", "0x720", "--out", "a.png"},
        {"--time", "1", "--shape", "5:4", "--out", "a.png"},
        {"--time", "1", "--out"},
        {"--frobnicate", "1"},
    };
    for (const auto& args : bad) {
        RenderOptions options;
        std::string error;
        EXPECT_FALSE(parse(args, &options, &error)) << args.size();
        EXPECT_FALSE(error.empty());
    }
}

TEST(RenderOptions, HelpNeedsNothingElse) {
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--help"}, &options, &error));
    EXPECT_TRUE(options.help);
    EXPECT_NE(std::string(renderUsage()).find("--time"), std::string::npos);
}
