// The demo clock on a playing soundtrack: conversion, seeking, the frozen clock, the end of
// the music, start-up failures and the error texts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "music_fixture.h"
#include "platform/music_stream.h"
#include "shell/app.h"
#include "sound/music.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST_F(MusicTest, LiveClockIsTheHeardPositionInPatterns) {
    startSoundtrack(0);
    EXPECT_EQ(musicBpm, 142.0f);
    holdStill(true);
    struct Case {
        int32_t ms;
        float patterns;
    };
    for (Case c : {Case{0, 0.0f}, Case{60000, 8.875f}, Case{6760, 0.99991667f}, Case{30000, 4.4375f}}) {
        ASSERT_TRUE(streamSetTime(musicStream, c.ms));
        EXPECT_FLOAT_EQ(demoTime(), c.patterns) << c.ms << " ms";
    }
}

TEST_F(MusicTest, SeekGoesToTheTruncatedMillisecondOfThePattern) {
    startSoundtrack(0);
    holdStill(true);
    struct Case {
        float patterns;
        int32_t ms;
    };
    // trunc(16 × patterns / 142 × 60000); before the start is the start.
    for (Case c : {Case{1.0f, 6760}, Case{8.0f, 54084}, Case{2.5f, 16901}, Case{0.0f, 0}, Case{-1.0f, 0},
                   Case{-0.25f, 0}}) {
        seekDemo(c.patterns);
        EXPECT_EQ(streamGetTime(musicStream), c.ms) << c.patterns << " patterns";
    }
    seekDemo(1.0f);
    const float back = demoTime();
    EXPECT_LT(back, 1.0f);
    EXPECT_GT(back, 0.9999f);
}

TEST_F(MusicTest, FrozenClockRepeatsItsTimeAndPutsTheMusicBack) {
    startSoundtrack(0);
    holdStill(false);
    frozenTime = 2.5f;
    for (int call = 0; call < 3; ++call) {
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(demoTime(), 2.5f);
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(100));
        const int32_t ms = streamGetTime(musicStream);
        // Playing on, the music may have moved on by a device buffer since the seek.
        EXPECT_GE(ms, 16901);
        EXPECT_LT(ms, 16901 + 50);
    }
    holdStill(true);
    EXPECT_EQ(demoTime(), 2.5f);
    EXPECT_EQ(streamGetTime(musicStream), 16901);
}

TEST_F(MusicTest, LiveClockAdvancesWithTheMusic) {
    startSoundtrack(0);
    const float before = demoTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const float after = demoTime();
    // 300 ms is 0.0444 patterns.
    EXPECT_NEAR(after - before, 0.0444f, 0.012f);
}

TEST_F(MusicTest, EndOfTheMusicAsksOnceToQuit) {
    startSoundtrack(0);
    ASSERT_TRUE(streamSetTime(musicStream, kSoundtrackMs - 150));
    const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(1500);
    while (quitRequested.load() == 0 && Clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(quitRequested.load(), 1);
}

// A soundtrack cut short ends the show early: the end is told apart from a finished show.
TEST_F(MusicTest, DamagedSoundtrackIsKnownAtItsEnd) {
    std::ifstream in(soundtrack_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string cut = folder_ + "/cut.mp3";
    std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "cut in half" : "whole");
        quitRequested = 0;
        startMusic(damaged ? cut.c_str() : soundtrack_.c_str(), 142.0f, 0);
        ASSERT_NE(musicStream, nullptr);
        EXPECT_FALSE(musicEndedDamaged()) << "not before the end";
        ASSERT_TRUE(streamSetTime(musicStream, streamGetLengthMs(musicStream) - 100));
        const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(1500);
        while (quitRequested.load() == 0 && Clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(quitRequested.load(), 1);
        EXPECT_EQ(musicEndedDamaged(), damaged);
        stopMusic();
    }
}

TEST_F(MusicTest, LoopingMusicStartsOverWithoutAQuit) {
    startSoundtrack(1);
    ASSERT_TRUE(streamSetTime(musicStream, kSoundtrackMs - 150));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(quitRequested.load(), 0);
    // About 250 ms into the second run: 0.037 patterns.
    const float time = demoTime();
    EXPECT_GT(time, 0.0f);
    EXPECT_LT(time, 0.08f);
}

TEST_F(MusicTest, StoppedMusicLeavesTheClockAtZero) {
    startSoundtrack(1);
    stopMusic();
    EXPECT_EQ(musicStream, nullptr);
    EXPECT_EQ(musicChannel, -1);
    EXPECT_EQ(demoTime(), 0.0f);
    // And it starts again, as a new run would.
    startSoundtrack(1);
}

TEST_F(MusicTest, StartUpFailuresAreReported) {
    ContinuableErrors continuable;
    const std::string garbage = folder_ + "/garbage.mp3";
    std::ofstream(garbage) << std::string(5000, 'x');
    struct Case {
        std::string file;
        std::string message;
    };
    for (const Case& c : {Case{folder_ + "/none.mp3", "error opening file: " + folder_ + "/none.mp3"},
                          Case{garbage, "error opening " + garbage + ": Unknown file format"}}) {
        recordedMessages().clear();
        startMusic(c.file.c_str(), kSoundtrackBpm, 0);
        ASSERT_EQ(recordedMessages().size(), 1u) << c.file;
        EXPECT_EQ(recordedMessages()[0].text, c.message);
        EXPECT_EQ(musicStream, nullptr);
        EXPECT_EQ(demoTime(), 0.0f);
        stopMusic();
    }
}

TEST_F(MusicTest, OutputThatWillNotOpenIsFatalWithItsText) {
    ContinuableErrors continuable;
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    startMusic(soundtrack_.c_str(), kSoundtrackBpm, 0);
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    ASSERT_FALSE(recordedMessages().empty());
    EXPECT_EQ(recordedMessages()[0].text, "Error initializing output device.");
    EXPECT_EQ(musicChannel, -1);
}

TEST(MusicErrorText, EveryCodeHasItsText) {
    const char* texts[] = {
        "No errors",
        "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.",
        "This command failed because FSOUND_Init was not called",
        "Error initializing output device.",
        "The output device is already in use and cannot be reused.",
        "Playing the sound failed.",
        "Soundcard does not support the features needed for this soundsystem (16bit stereo output)",
        "Error setting cooperative level for hardware.",
        "Error creating hardware sound buffer.",
        "File not found",
        "Unknown file format",
        "Error loading file",
        "Not enough memory ",
        "The version number of this file format is not supported",
        "An invalid parameter was passed to this function",
        "Tried to use an EAX command on a non EAX enabled channel or output.",
        "Failed to allocate a new channel",
        "Recording not supported on this device",
        "Required Mediaplayer codec is not installed",
    };
    for (int32_t code = 0; code < 19; ++code)
        EXPECT_STREQ(musicErrorText(code), texts[code]) << code;
    for (int32_t code : {19, -1, 1000})
        EXPECT_STREQ(musicErrorText(code), "Unknown error") << code;
    EXPECT_STREQ(musicErrorText(SOUND_ERR_FILE_FORMAT), "Unknown file format");
}

TEST(StreamEvent, OnlyTheEndNotificationRequestsAQuit) {
    quitRequested = 0;
    char syncName[] = "marker";
    EXPECT_TRUE(onStreamEvent(nullptr, syncName, 6, nullptr));
    EXPECT_EQ(quitRequested.load(), 0);
    EXPECT_TRUE(onStreamEvent(nullptr, nullptr, 0, nullptr));
    EXPECT_TRUE(onStreamEvent(nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(quitRequested.load(), 2) << "incremented, never set";
    quitRequested = 0;
}

} // namespace
