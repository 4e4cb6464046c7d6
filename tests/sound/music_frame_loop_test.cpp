// The music's end, raised on the audio thread, ends the show's frame loop exactly once, however
// late the main thread comes to the loop.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "message_box_recorder.h"
#include "platform/errors.h"
#include "platform/music_stream.h"
#include "platform/video.h"
#include "shell/app.h"
#include "shell/main_loop.h"
#include "shell/window.h"
#include "show_resources.h"
#include "sound/music.h"
#include "test_mp3.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits that only catch a hang: the music's half second takes longer on a busy machine.
constexpr auto kHang = std::chrono::seconds(60);

struct LoopStart {
    const char* name;
    // The main thread reaches the loop only after the music has ended, as a thread held up by a
    // busy machine between starting the music and its first frame does.
    bool afterTheEnd;
};

class MusicFrameLoop : public testing::TestWithParam<LoopStart> {};

TEST_P(MusicFrameLoop, MusicThatDoesNotLoopEndsTheLoopOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_TRUE(platformInitVideo()) << platformVideoError();
    displayModeIndex = 0;
    fullscreen = 0;
    antiAlias = 0;
    quitRequested = 0;
    recordedMessages().clear();
    ASSERT_NE(createFirstWindow(0, 16, kWindowTitle, 0, 0), nullptr);
    checkExtensions();
    ASSERT_NE(currentGlWindow(), nullptr);
    prepareShowResources();

    const std::string file = "/tmp/music_frame_loop_" + std::to_string(getpid()) + ".mp3";
    const std::vector<uint8_t> mp3 = encodeMp3(makeClickSignal(kTestRate / 2));
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
    setMusicEndHandler(endShowWithTheMusic);
    startMusic(file.c_str(), kSoundtrackBpm, 0);
    ASSERT_GE(musicChannel, 0);

    if (GetParam().afterTheEnd) {
        const Clock::time_point limit = Clock::now() + kHang;
        while (!streamHasEnded(musicStream) && Clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(streamHasEnded(musicStream)) << "the music never ended";
    }

    // Should the end never come, a quit event stops the loop and the test fails below.
    std::atomic<bool> done{false};
    std::atomic<bool> watchdogFired{false};
    std::thread watchdog([&] {
        const Clock::time_point limit = Clock::now() + kHang;
        while (!done && Clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!done) {
            watchdogFired = true;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    });
    runFrameLoop();
    // Read as the loop ends: the music, not anything else, ended it, and all of it was heard.
    const bool endedByTheMusic = streamHasEnded(musicStream);
    const int64_t heardFrames = streamGetFrame(musicStream);
    done = true;
    watchdog.join();

    EXPECT_FALSE(watchdogFired.load());
    EXPECT_TRUE(endedByTheMusic) << "the loop ended before the music did";
    EXPECT_EQ(heardFrames, streamGetLengthFrames(musicStream));
    // The device goes on asking for frames after the end; none of those requests ends it again.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(quitRequested.load(), 1);

    stopMusic();
    killGlWindow();
    EXPECT_TRUE(recordedMessages().empty());
    std::remove(file.c_str());
}

INSTANTIATE_TEST_SUITE_P(LoopStarts, MusicFrameLoop,
                         testing::Values(LoopStart{"AtOnce", false}, LoopStart{"AfterTheMusicEnded", true}),
                         [](const testing::TestParamInfo<LoopStart>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
