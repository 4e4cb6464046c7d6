// The music's end, raised on the audio thread, ends the show's frame loop exactly once.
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
#include "platform/video.h"
#include "shell/app.h"
#include "shell/main_loop.h"
#include "shell/window.h"
#include "show_resources.h"
#include "sound/music.h"
#include "test_mp3.h"

namespace {

TEST(MusicFrameLoop, MusicThatDoesNotLoopEndsTheLoopOnce) {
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

    // Should the end never come, a quit event stops the loop and the test fails below. The wait
    // only catches a hang: the music's half second takes longer on a busy machine.
    std::atomic<bool> done{false};
    std::atomic<bool> watchdogFired{false};
    std::thread watchdog([&] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!done) {
            watchdogFired = true;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    runFrameLoop();
    const double ranMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    done = true;
    watchdog.join();

    EXPECT_FALSE(watchdogFired.load());
    EXPECT_GE(ranMs, 450.0) << "the loop ran until the half second of music had played";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(quitRequested.load(), 1);

    stopMusic();
    killGlWindow();
    EXPECT_TRUE(recordedMessages().empty());
    std::remove(file.c_str());
}

} // namespace
