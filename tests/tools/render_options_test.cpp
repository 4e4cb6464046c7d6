// The offline renderer's command line: what it accepts and what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render_options.h"

namespace {
// Puts a program name in front as argv[0], so each test lists only the options; the vector is
// taken by value, so this insert never changes the caller's list. For example, {"--time", "1"}
// reaches the parser as a count of 3.
bool parse(std::vector<const char*> args, RenderOptions* options, std::string* error) {
    args.insert(args.begin(), "ostravel-render");
    return parseRenderOptions(static_cast<int>(args.size()), args.data(), options, error);
}
} // namespace

// With only --time and --out given, the size comes out as 1280 x 720 and shape as 2. Compare the
// 16:10 case below, which gives shape 1.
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

// A time too small for a normal float is still a time.
TEST(RenderOptions, TinyPositiveTimeIsAccepted) {
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--time", "1e-40", "--out", "f.png"}, &options, &error)) << error;
    EXPECT_GT(options.time, 0.0f);
    EXPECT_LT(options.time, 1e-30f);
}

// The largest range allowed is far beyond the whole show at the highest frame rate.
TEST(RenderOptions, LongestRangesStayWithinTheFrameLimit) {
    // 0 to 28 s at 1000 frames a second is 28000 frames. Both this range and --whole at the same
    // rate must pass, so any frame-count limit lies above that.
    RenderOptions options;
    std::string error;
    EXPECT_TRUE(parse({"--from", "0", "--to", "28", "--fps", "1000", "--out", "a"}, &options, &error))
        << error;
    EXPECT_TRUE(parse({"--whole", "--fps", "1000", "--out", "a"}, &options, &error)) << error;
}

// A range with --from, --to and --fps clears single. --size splits at the x into width and height,
// and "16:10" maps to shape 1.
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
    // Each case must fail and leave some text in error. The empty case reaches the parser as the
    // program name alone. 4294967312 is 2^32 + 16 and 4294967656 is 2^32 + 360, so truncating
    // either side to 32 bits would leave a valid 16 or 360.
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
        // Sides that wrap around a 32-bit integer to a size that would pass.
        {"--time", "1", "--size", "4294967312x16", "--out", "a.png"},
        {"--time", "1", "--size", "640x4294967656", "--out", "a.png"},
        {"--time", "1", "--size", "-640x360", "--out", "a.png"},
        {"--time", "1", "--size", "640x360x2", "--out", "a.png"},
        // A frame rate or a range that would never end.
        {"--from", "0", "--to", "1", "--fps", "3e38", "--out", "a"},
        {"--from", "0", "--to", "3e38", "--fps", "30", "--out", "a"},
        {"--time", "1", "--shape", "5:4", "--out", "a.png"},
        {"--time", "1", "--out"},
        {"--frobnicate", "1"},
    };
    // Each case gets a fresh options and error, so nothing from an earlier case can make a later
    // one pass. The failure message shows only args.size(), which identifies a case by its length.
    for (const auto& args : bad) {
        RenderOptions options;
        std::string error;
        EXPECT_FALSE(parse(args, &options, &error)) << args.size();
        EXPECT_FALSE(error.empty());
    }
}

// The output kind follows the mode and the extension. A single --time gives SinglePng. A range
// gives PngFolder unless the last extension is a known video one. "out/.hidden" stays a folder,
// since its only dot starts the name. In "dir.v2/SHOW.MKV" the folder's dot is ignored and the
// extension matches without regard to case. Without --crf the value is 18 for mp4 and mkv, 28 for
// webm and -1 for anything but video; explicit 0 and 63 are kept.
TEST(RenderOptions, OutputKindFollowsTheTimesAndTheExtension) {
    const struct {
        std::vector<const char*> args;
        OutputKind output;
        VideoFormat format;
        int crf;
    } cases[] = {
        {{"--time", "1", "--out", "a.png"}, OutputKind::SinglePng, VideoFormat::None, -1},
        {{"--from", "0", "--to", "1", "--fps", "30", "--out", "frames"},
         OutputKind::PngFolder,
         VideoFormat::None,
         -1},
        {{"--from", "0", "--to", "1", "--fps", "30", "--out", "out/.hidden"},
         OutputKind::PngFolder,
         VideoFormat::None,
         -1},
        {{"--from", "0", "--to", "1", "--fps", "30", "--out", "show.mp4"},
         OutputKind::Video,
         VideoFormat::Mp4,
         18},
        {{"--from", "0", "--to", "1", "--fps", "30", "--out", "dir.v2/SHOW.MKV"},
         OutputKind::Video,
         VideoFormat::Matroska,
         18},
        {{"--from", "0", "--to", "1", "--fps", "30", "--out", "show.webm"},
         OutputKind::Video,
         VideoFormat::WebM,
         28},
        {{"--from", "0", "--to", "1", "--fps", "30", "--crf", "0", "--out", "show.mp4"},
         OutputKind::Video,
         VideoFormat::Mp4,
         0},
        {{"--from", "0", "--to", "1", "--fps", "30", "--crf", "63", "--out", "show.webm"},
         OutputKind::Video,
         VideoFormat::WebM,
         63},
    };
    // c.args.back() is the --out value, which names the case in a failure.
    for (const auto& c : cases) {
        RenderOptions options;
        std::string error;
        ASSERT_TRUE(parse(c.args, &options, &error)) << error;
        EXPECT_EQ(options.output, c.output) << c.args.back();
        EXPECT_EQ(options.format, c.format) << c.args.back();
        EXPECT_EQ(options.crf, c.crf) << c.args.back();
    }
}

// --whole clears single and sets whole, and the other flags and the egl context are read as given.
// The second parse shows that each of them defaults to off and that the context defaults to
// Automatic.
TEST(RenderOptions, WholeDetailQuietAndContext) {
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--whole", "--fps", "60", "--detail", "full", "--quiet", "--context", "egl", "--size",
                       "1920x1080", "--out", "show.mp4"},
                      &options, &error))
        << error;
    EXPECT_TRUE(options.whole);
    EXPECT_FALSE(options.single);
    EXPECT_FLOAT_EQ(options.fps, 60.0f);
    EXPECT_TRUE(options.fullDetail);
    EXPECT_TRUE(options.quiet);
    EXPECT_EQ(options.context, ContextChoice::Egl);

    // error is reused from the first parse, which left it empty since that parse succeeded.
    RenderOptions defaults;
    ASSERT_TRUE(parse({"--time", "1", "--out", "a.png"}, &defaults, &error)) << error;
    EXPECT_FALSE(defaults.whole);
    EXPECT_FALSE(defaults.fullDetail);
    EXPECT_FALSE(defaults.quiet);
    EXPECT_EQ(defaults.context, ContextChoice::Automatic);
}

// Each reason must appear as a substring of the error. Together with the accepted cases above,
// --crf may be 0 for mp4 but not 52, and 63 for webm but not 64. Video sizes must have even sides,
// and --crf with a PNG folder is refused.
TEST(RenderOptions, BadVideoRequestsAreRefusedWithAReason) {
    const struct {
        std::vector<const char*> args;
        const char* reason;
    } bad[] = {
        {{"--time", "1", "--out", "a.mp4"}, "needs a range"},
        {{"--from", "0", "--to", "1", "--fps", "30", "--out", "a.avi"}, ".avi"},
        {{"--from", "0", "--to", "1", "--fps", "30", "--out", "a.png"}, ".png"},
        {{"--from", "0", "--to", "1", "--fps", "30", "--size", "641x360", "--out", "a.mp4"}, "even"},
        {{"--from", "0", "--to", "1", "--fps", "30", "--size", "640x361", "--out", "a.webm"}, "even"},
        {{"--from", "0", "--to", "1", "--fps", "30", "--crf", "52", "--out", "a.mp4"}, "--crf 52"},
        {{"--from", "0", "--to", "1", "--fps", "30", "--crf", "64", "--out", "a.webm"}, "--crf 64"},
        {{"--from", "0", "--to", "1", "--fps", "30", "--crf", "-1", "--out", "a.mp4"}, "--crf"},
        {{"--from", "0", "--to", "1", "--fps", "30", "--crf", "high", "--out", "a.mp4"}, "--crf"},
        {{"--from", "0", "--to", "1", "--fps", "30", "--crf", "20", "--out", "frames"}, "--crf"},
        {{"--whole", "--out", "a.mp4"}, "--fps"},
        {{"--whole", "--from", "0", "--fps", "30", "--out", "a.mp4"}, "--whole"},
        {{"--whole", "--time", "1", "--out", "a.png"}, "--time"},
        {{"--time", "1", "--detail", "high", "--out", "a.png"}, "--detail"},
        {{"--time", "1", "--context", "glx", "--out", "a.png"}, "--context"},
    };
    for (const auto& c : bad) {
        RenderOptions options;
        std::string error;
        // The reason is streamed first so a failure names the case whose refusal did not happen.
        EXPECT_FALSE(parse(c.args, &options, &error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// --help parses successfully with no --out or time at all. The usage text must name each newer
// option and the .webm extension.
TEST(RenderOptions, HelpNeedsNothingElse) {
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--help"}, &options, &error));
    EXPECT_TRUE(options.help);
    for (const char* option : {"--time", "--whole", "--crf", "--detail", "--quiet", "--context", ".webm"})
        EXPECT_NE(std::string(renderUsage()).find(option), std::string::npos) << option;
}

// --stats with a range gives output Nothing when there is no --out, and otherwise the kind the
// --out path would give. The label prints the eighth argument when there is one.
TEST(RenderOptions, StatsMeasureARangeWithOrWithoutOutput) {
    struct Case {
        std::vector<const char*> args;
        OutputKind output;
    } cases[] = {
        {{"--from", "0", "--to", "27", "--fps", "30", "--stats"}, OutputKind::Nothing},
        {{"--stats", "--whole", "--fps", "30"}, OutputKind::Nothing},
        {{"--from", "0", "--to", "1", "--fps", "30", "--stats", "--out", "frames"}, OutputKind::PngFolder},
        {{"--from", "0", "--to", "1", "--fps", "30", "--out", "show.mp4", "--stats"}, OutputKind::Video},
    };
    for (const Case& c : cases) {
        RenderOptions options;
        std::string error;
        ASSERT_TRUE(parse(c.args, &options, &error)) << error;
        EXPECT_TRUE(options.stats);
        EXPECT_FALSE(options.single);
        EXPECT_EQ(options.output, c.output) << (c.args.size() > 7 ? c.args[7] : "no --out");
    }
    // Without --stats the flag stays off, even for an otherwise similar range.
    RenderOptions plain;
    std::string error;
    ASSERT_TRUE(parse({"--from", "0", "--to", "1", "--fps", "30", "--out", "frames"}, &plain, &error));
    EXPECT_FALSE(plain.stats);
}

// --stats with --time is refused whether or not --out is given, though only the first refusal is
// checked for naming --stats. A range with neither --stats nor --out is refused with an error
// naming --out.
TEST(RenderOptions, StatsNeedARangeAndARangeWithoutStatsNeedsOutput) {
    RenderOptions options;
    std::string error;
    EXPECT_FALSE(parse({"--time", "2", "--stats"}, &options, &error));
    EXPECT_NE(error.find("--stats"), std::string::npos) << error;
    RenderOptions other;
    error.clear();
    EXPECT_FALSE(parse({"--time", "2", "--stats", "--out", "f.png"}, &other, &error));
    RenderOptions noOut;
    error.clear();
    EXPECT_FALSE(parse({"--from", "0", "--to", "1", "--fps", "30"}, &noOut, &error));
    EXPECT_NE(error.find("--out"), std::string::npos) << error;
}

TEST(RenderOptions, HelpNamesStats) {
    EXPECT_NE(std::string(renderUsage()).find("--stats"), std::string::npos);
}

// --sheet sets output to Sheet and stores its path in out. With --whole, from and to stay at 0.
// The expected out is the last argument, or the one before it in the whole case because --quiet
// follows it. "SHOW.PNG" shows the png extension matched regardless of case.
TEST(RenderOptions, SheetTakesARangeAndAStep) {
    struct Case {
        std::vector<const char*> args;
        float from, to, step;
        bool whole;
    } cases[] = {
        {{"--from", "0", "--to", "27", "--step", "0.25", "--size", "160x90", "--sheet", "show.png"},
         0.0f,
         27.0f,
         0.25f,
         false},
        {{"--whole", "--step", "0.0625", "--sheet", "out/SHOW.PNG", "--quiet"}, 0.0f, 0.0f, 0.0625f, true},
    };
    for (const Case& c : cases) {
        RenderOptions options;
        std::string error;
        ASSERT_TRUE(parse(c.args, &options, &error)) << error;
        EXPECT_EQ(options.output, OutputKind::Sheet);
        EXPECT_FALSE(options.single);
        EXPECT_FLOAT_EQ(options.from, c.from);
        EXPECT_FLOAT_EQ(options.to, c.to);
        EXPECT_FLOAT_EQ(options.step, c.step);
        EXPECT_EQ(options.whole, c.whole);
        // The index picks the --sheet path: size - 1 in the first case, size - 2 in the second
        // because --quiet trails it.
        EXPECT_EQ(options.out, c.args[c.args.size() - (c.whole ? 2 : 1)]);
    }
}

// A sheet needs a positive --step, a png path, both --from and --to with from not after to, and no
// --fps, --out, --stats or --time. --whole excludes an explicit range. A step of 1e-6 over 27 s
// would be 27 million pictures and is refused as too many.
TEST(RenderOptions, BadSheetRequestsAreRefusedWithAReason) {
    const struct {
        std::vector<const char*> args;
        const char* reason;
    } bad[] = {
        {{"--from", "0", "--to", "1", "--sheet", "a.png"}, "--step"},
        {{"--from", "0", "--to", "1", "--step", "0.25", "--out", "frames"}, "--sheet"},
        {{"--from", "0", "--to", "1", "--step", "0", "--sheet", "a.png"}, "--step"},
        {{"--from", "0", "--to", "1", "--step", "-0.5", "--sheet", "a.png"}, "--step"},
        {{"--from", "0", "--to", "1", "--step", "0.25", "--sheet", "a.jpg"}, "--sheet"},
        {{"--from", "0", "--to", "1", "--step", "0.25", "--fps", "30", "--sheet", "a.png"}, "--fps"},
        {{"--from", "0", "--to", "1", "--step", "0.25", "--out", "b.png", "--sheet", "a.png"}, "--out"},
        {{"--from", "0", "--to", "1", "--step", "0.25", "--stats", "--sheet", "a.png"}, "--stats"},
        {{"--time", "1", "--step", "0.25", "--sheet", "a.png"}, "--time"},
        {{"--from", "0", "--step", "0.25", "--sheet", "a.png"}, "--from A --to B"},
        {{"--whole", "--from", "0", "--to", "1", "--step", "0.25", "--sheet", "a.png"}, "--whole"},
        {{"--from", "2", "--to", "1", "--step", "0.25", "--sheet", "a.png"}, "--to"},
        {{"--from", "0", "--to", "27", "--step", "1e-6", "--sheet", "a.png"}, "too many"},
    };
    for (const auto& c : bad) {
        RenderOptions options;
        std::string error;
        EXPECT_FALSE(parse(c.args, &options, &error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// The usage text must name both sheet options.
TEST(RenderOptions, HelpNamesTheSheet) {
    for (const char* option : {"--sheet", "--step"})
        EXPECT_NE(std::string(renderUsage()).find(option), std::string::npos) << option;
}
