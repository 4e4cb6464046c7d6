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
#include "scenes/timeline_schedule.h"
#include "shell/app.h"
#include "shell/main_loop.h"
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

// Samples of the music in one pattern at 142 bpm.
constexpr double kFramesPerPattern = 44100.0 * 60.0 * 16.0 / 142.0;

TEST_F(MusicTest, SeekGoesToTheFirstSampleAtOrAfterThePatternTime) {
    startSoundtrack(0);
    holdStill(true);
    struct Case {
        float patterns;
        int64_t frame;
        int32_t ms;
    };
    // ceil(patterns × 44100 × 60 × 16 / 142); before the start is the start.
    for (Case c : {Case{1.0f, 298141, 6760}, Case{8.0f, 2385127, 54084}, Case{2.5f, 745353, 16901},
                   Case{0.0f, 0, 0}, Case{-1.0f, 0, 0}, Case{-0.25f, 0, 0}}) {
        seekDemo(c.patterns);
        EXPECT_EQ(streamGetFrame(musicStream), c.frame) << c.patterns << " patterns";
        EXPECT_EQ(streamGetTime(musicStream), c.ms) << c.patterns << " patterns";
    }
}

// The clock read after a seek gives the time asked for, never a moment before it: at a quarter
// pattern where a greeting's letter or a new shot begins, the frame shows it begun, as the frozen
// clock (which returns the time itself) and every other way to a frame show it.
TEST_F(MusicTest, ClockReadAfterASeekIsTheTimeAskedFor) {
    // At four times the show's tempo the test soundtrack lasts past every scene's times.
    constexpr float kFastBpm = 4 * 142.0f;
    startMusic(soundtrack_.c_str(), kFastBpm, 0);
    ASSERT_NE(musicStream, nullptr);
    holdStill(true);
    for (const float t : {1.0f, 2.5f, 4.0f, 7.3f, 8.0f, 14.5f, 16.75f, 21.3f, 24.0f, 0.1f}) {
        seekDemo(t);
        const float back = demoTime();
        EXPECT_GE(back, t) << t;
        EXPECT_LE(static_cast<double>(back) - t, 4.0 / kFramesPerPattern + 1e-6) << t;
    }
    for (const float t : {14.5f, 16.75f}) {
        seekDemo(t);
        int32_t seekA = 0, seekB = 0, askedA = 0, askedB = 0;
        float phase = 0.0f;
        greetingLinesAt(demoTime() - 14.0f, &seekA, &phase, &seekB, &phase);
        greetingLinesAt(t - 14.0f, &askedA, &phase, &askedB, &phase);
        EXPECT_EQ(seekA, askedA) << t;
        EXPECT_EQ(seekB, askedB) << t;
    }
}

// The music goes on playing while frozen; it may have moved on by what the device took since the
// seek, which the time the read took bounds: no more than that time's frames and a device buffer.
TEST_F(MusicTest, FrozenClockRepeatsItsTimeAndPutsTheMusicBack) {
    startSoundtrack(0);
    holdStill(false);
    freezeClockAt(2.5f);
    constexpr int64_t kHeld = 745353; // the first sample at or after 2.5 patterns
    for (int call = 0; call < 3; ++call) {
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(demoTime(), 2.5f);
        const int64_t frame = streamGetFrame(musicStream);
        const Clock::duration took = Clock::now() - start;
        EXPECT_GE(took, std::chrono::milliseconds(100));
        const int64_t tookFrames =
            std::chrono::duration_cast<std::chrono::microseconds>(took).count() * 441 / 10000;
        EXPECT_GE(frame, kHeld);
        EXPECT_LE(frame, kHeld + tookFrames + 1024);
    }
    holdStill(true);
    EXPECT_EQ(demoTime(), 2.5f);
    EXPECT_EQ(streamGetFrame(musicStream), kHeld);
    EXPECT_EQ(streamGetTime(musicStream), 16901);
}

// The clock is the heard position: read together with what the device has taken, the two agree
// to within the device's buffer, however slowly the machine lets the device run.
TEST_F(MusicTest, LiveClockAdvancesWithWhatTheDeviceTook) {
    startSoundtrack(0);
    holdStill(true);
    seekDemo(1.0f);
    constexpr int32_t kWatched = 44100;
    // Room for what the device takes after the last look, so that the count never stops short.
    captureFromNow(30 * 44100);
    holdStill(false);
    float previous = demoTime();
    int32_t takenBefore = 0;
    do {
        takenBefore = soundCapturedFrames();
        const float now = demoTime();
        const int32_t takenAfter = soundCapturedFrames();
        const double heard = (static_cast<double>(now) - 1.0) * kFramesPerPattern;
        EXPECT_GE(now, previous) << "never backwards";
        EXPECT_LE(heard, takenAfter + 2.0) << "never ahead of the device";
        EXPECT_GE(heard, takenBefore - 1024 - 2.0) << "never a buffer behind it";
        previous = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    } while (takenBefore < kWatched);
    EXPECT_GT(previous, 1.0f + 40000 / kFramesPerPattern);
}

TEST_F(MusicTest, EndOfTheMusicAsksOnceToQuit) {
    startSoundtrack(0);
    ASSERT_TRUE(streamSetTime(musicStream, kSoundtrackMs - 150));
    ASSERT_TRUE(waitUntil([] { return quitRequested.load() != 0; }));
    // The device goes on asking for more after the end; none of it asks again.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(quitRequested.load(), 1);
    EXPECT_EQ(streamGetTime(musicStream), kSoundtrackMs) << "the position stays at the end";
}

// A still never ends the show, wherever it is held: the music that plays on from the held point
// may reach its end between two frozen frames, and past the end the music stands there at once.
// Once the clock runs again, an end that still stands ends the show.
TEST_F(MusicTest, FrozenClockNeverEndsTheShow) {
    const float length = static_cast<float>(kSoundtrackMs * 142.0 / 960000.0);
    for (const float held : {length - 0.005f, length, length + 3.0f}) {
        SCOPED_TRACE(held);
        startSoundtrack(0);
        freezeClockAt(held);
        EXPECT_EQ(demoTime(), held);
        ASSERT_TRUE(waitUntil([] { return streamHasEnded(musicStream); }));
        EXPECT_EQ(demoTime(), held);
        ASSERT_TRUE(waitUntil([] { return streamHasEnded(musicStream); }));
        EXPECT_EQ(quitRequested.load(), 0) << "ended while frozen";
        freezeOrThawClock();
        EXPECT_FALSE(clockFrozen());
        EXPECT_EQ(quitRequested.load(), 1) << "thawed at the end";
        stopMusic();
        quitRequested = 0;
    }
}

// Thawed after a frozen frame has put the music back, the show goes on until the music ends.
TEST_F(MusicTest, ThawedClockEndsTheShowWhenTheMusicEndsAgain) {
    startSoundtrack(0);
    const float nearEnd = static_cast<float>((kSoundtrackMs - 50) * 142.0 / 960000.0);
    freezeClockAt(nearEnd);
    demoTime();
    ASSERT_TRUE(waitUntil([] { return streamHasEnded(musicStream); }));
    demoTime();
    freezeOrThawClock();
    if (!streamHasEnded(musicStream)) {
        EXPECT_EQ(quitRequested.load(), 0) << "the music plays on";
    }
    ASSERT_TRUE(waitUntil([] { return quitRequested.load() != 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(quitRequested.load(), 1);
}

// A seek to the end, or past it, while the music plays: the listener has heard the end.
TEST_F(MusicTest, SeekPastTheEndEndsTheShow) {
    for (const float past : {9.2f, 27.2f, 1e9f}) {
        SCOPED_TRACE(past);
        startSoundtrack(0);
        seekDemo(past);
        ASSERT_TRUE(waitUntil([] { return quitRequested.load() != 0; }));
        EXPECT_EQ(streamGetTime(musicStream), kSoundtrackMs);
        stopMusic();
        quitRequested = 0;
    }
}

// A still asked for at 0 is held at 0 (the start of the show), not run from there.
TEST_F(MusicTest, ClockFrozenAtZeroStaysAtZero) {
    startSoundtrack(0);
    freezeClockAt(0.0f);
    EXPECT_TRUE(clockFrozen());
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(demoTime(), 0.0f);
    holdStill(true);
    EXPECT_EQ(demoTime(), 0.0f);
    EXPECT_EQ(streamGetFrame(musicStream), 0);
    // Stepped back onto 0 it stays frozen too.
    freezeClockAt(1.0f / 256.0f);
    stepFrozenClock(-1.0f / 256.0f);
    EXPECT_TRUE(clockFrozen());
    EXPECT_EQ(demoTime(), 0.0f);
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
        ASSERT_TRUE(waitUntil([] { return quitRequested.load() != 0; }));
        EXPECT_EQ(quitRequested.load(), 1);
        EXPECT_EQ(musicEndedDamaged(), damaged);
        stopMusic();
    }
}

// Past its end the music goes on from its start: the clock reads what the device took after the
// last 150 ms, to within the device's buffer.
TEST_F(MusicTest, LoopingMusicStartsOverWithoutAQuit) {
    startSoundtrack(1);
    holdStill(true);
    ASSERT_TRUE(streamSetTime(musicStream, kSoundtrackMs - 150));
    constexpr int32_t kTail = 150 * 441 / 10;
    constexpr int32_t kAfterTheStart = 11025;
    captureFromNow(20 * 44100);
    holdStill(false);
    ASSERT_TRUE(waitUntil([] { return soundCapturedFrames() >= kTail + kAfterTheStart; }));
    const int32_t takenBefore = soundCapturedFrames();
    const int64_t frame = streamGetFrame(musicStream);
    const int32_t takenAfter = soundCapturedFrames();
    EXPECT_EQ(quitRequested.load(), 0);
    EXPECT_GE(frame, takenBefore - kTail - 1024);
    EXPECT_LE(frame, takenAfter - kTail);
    EXPECT_GT(demoTime(), 0.0f);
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
    setMusicEndHandler(endShowWithTheMusic);
    char syncName[] = "marker";
    EXPECT_TRUE(onStreamEvent(nullptr, syncName, 6, nullptr));
    EXPECT_EQ(quitRequested.load(), 0);
    EXPECT_TRUE(onStreamEvent(nullptr, nullptr, 0, nullptr));
    EXPECT_TRUE(onStreamEvent(nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(quitRequested.load(), 2) << "incremented, never set";
    quitRequested = 0;
}

} // namespace
