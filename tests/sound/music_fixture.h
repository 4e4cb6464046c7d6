// A soundtrack long enough for every clock case, played with startMusic from a loose file.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "message_box_recorder.h"

// Length of the test soundtrack: past the 60 s and 54 s marks the clock cases need.
inline constexpr int kSoundtrackMs = 62000;
// A wait for the sound device gives up after this long: only a hang takes it, however busy the
// machine (what the device plays is compared with what it took, never with the wall clock).
inline constexpr int kHangSeconds = 60;

// Provides the soundtrack as a file and a scratch folder, and stops the music after each test.
// startSoundtrack plays it with bpm 142 and holds it paused, so that positions stand still while a test reads
// them.
class MusicTest : public testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    void startSoundtrack(int32_t loop);
    // Plays a soundtrack that is held paused, or lets it run.
    void holdStill(bool paused);
    // Polls until done() holds; false if it did not within kHangSeconds.
    static bool waitUntil(const std::function<bool()>& done);

    static std::string folder_;
    static std::string soundtrack_;
};
