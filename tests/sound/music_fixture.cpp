// The soundtrack fixture shared by the clock and key tests.
#include "music_fixture.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/music_stream.h"
#include "shell/app.h"
#include "shell/main_loop.h"
#include "sound/music.h"
#include "test_mp3.h"

std::string MusicTest::folder_;
std::string MusicTest::soundtrack_;

void MusicTest::SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char pattern[] = "/tmp/music_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    // Encoding a minute of audio takes a second or two, and every test runs in a process of its
    // own: the first one leaves the file in the working folder for the others. It appears
    // whole or not at all, since it is renamed into place.
    soundtrack_ =
        std::filesystem::absolute("music_test_soundtrack_" + std::to_string(kSoundtrackMs) + ".mp3").string();
    std::error_code error;
    if (std::filesystem::file_size(soundtrack_, error) > 0 && !error) return;
    const std::vector<uint8_t> mp3 = encodeMp3(makeClickSignal(kSoundtrackMs / 1000 * kTestRate));
    const std::string partial = soundtrack_ + "." + std::to_string(getpid());
    std::ofstream(partial, std::ios::binary)
        .write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
    std::filesystem::rename(partial, soundtrack_);
}

void MusicTest::TearDownTestSuite() {
    std::filesystem::remove_all(folder_);
}

void MusicTest::SetUp() {
    frozenTime = 0.0f;
    quitRequested = 0;
    setMusicEndHandler(endShowWithTheMusic);
}

void MusicTest::TearDown() {
    stopMusic();
    frozenTime = 0.0f;
    quitRequested = 0;
}

void MusicTest::startSoundtrack(int32_t loop) {
    startMusic(soundtrack_.c_str(), kSoundtrackBpm, loop);
    ASSERT_NE(musicStream, nullptr);
    ASSERT_GE(musicChannel, 0);
}

void MusicTest::holdStill(bool paused) {
    ASSERT_TRUE(soundSetPaused(musicChannel, paused));
}

void MusicTest::captureFromNow(int32_t frames) {
    captured_.assign(2 * static_cast<size_t>(frames), 0);
    soundCaptureOutput(captured_.data(), frames);
}

bool MusicTest::waitUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(kHangSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
