// A frame is the same whatever the show drew before it: played from the start, reached by a seek
// from another scene, or drawn alone by ostravel-render --time.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frame_renderer.h"
#include "png_file.h"
#include "png_writer.h"
#include "renderer_run.h"

const char* const kRendererTestPrefix = "render_paths_test_";

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

// A time in each scene where what its random table places is on screen: the opening's flares,
// the planet's trees and stars, the hollow world's sparks and puffs, the finale's atoms and stars.
// None falls in the planet's trail, which carries earlier frames by design.
constexpr float kSceneTimes[] = {2.25f, 11.5f, 15.5f, 21.0f};

std::string framePath(const std::string& way, float time) {
    char name[64];
    std::snprintf(name, sizeof name, "%s_%05.2f.png", way.c_str(), static_cast<double>(time));
    return ownName(name);
}

bool isSceneTime(float time) {
    for (const float t : kSceneTimes)
        if (t == time) return true;
    return false;
}

// Draws the frames at times in order in a process of its own, whose show state starts fresh as
// the renderer's does, and writes those at the scene times as way's PNG files. True when it got
// through.
bool drawFramesInOwnProcess(const std::string& way, const std::vector<float>& times) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        if (!openOffscreenShow(kWidth, kHeight, 2, ContextChoice::Automatic, false)) _exit(2);
        std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
        for (const float time : times) {
            renderShowFrame(time, pixels.data());
            if (isSceneTime(time) && !writePng(framePath(way, time).c_str(), pixels.data(), kWidth, kHeight))
                _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// How many bytes of the two pictures differ; -1 when either cannot be read or their sizes differ.
long differingBytes(const std::string& a, const std::string& b) {
    const RgbPicture first = readPngRgb(a);
    const RgbPicture second = readPngRgb(b);
    if (first.width == 0 || first.width != second.width || first.height != second.height) return -1;
    long differing = 0;
    for (size_t i = 0; i < first.rgb.size(); ++i)
        differing += first.rgb[i] != second.rgb[i];
    return differing;
}

} // namespace

TEST(RenderPaths, EachScenesFrameIsTheSameFromTheStartAfterASeekAndAlone) {
    // From the start: every quarter pattern up to the last scene time, so that each scene's first
    // frames come in show order.
    std::vector<float> fromStart;
    for (int i = 0; i * 0.25f <= kSceneTimes[3]; ++i)
        fromStart.push_back(static_cast<float>(i) * 0.25f);
    ASSERT_TRUE(drawFramesInOwnProcess("start", fromStart));
    // Seeks: the hollow world first, then forward into the finale (a capture that starts late),
    // then back to the planet and to the opening, each drawn after scenes that follow it.
    ASSERT_TRUE(
        drawFramesInOwnProcess("seek", {kSceneTimes[2], kSceneTimes[3], kSceneTimes[1], kSceneTimes[0]}));

    for (const float time : kSceneTimes) {
        char arguments[160];
        std::snprintf(arguments, sizeof arguments, "--time %.2f --size %dx%d --quiet --out %s",
                      static_cast<double>(time), kWidth, kHeight, framePath("alone", time).c_str());
        ASSERT_EQ(runRenderer(arguments), 0) << readFile(ownName("stderr.txt"));
        const std::string start = framePath("start", time);
        EXPECT_EQ(differingBytes(start, framePath("seek", time)), 0) << "after a seek, at demo time " << time;
        EXPECT_EQ(differingBytes(start, framePath("alone", time)), 0) << "drawn alone, at demo time " << time;
    }
}
