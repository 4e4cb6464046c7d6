// The sound stream core against an output the test drives by hand, one device request at a time:
// when the listener has heard a stream's end, whatever the device's timing, and what the position
// reads between requests. The output defined here takes the place of the system's.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/music_stream.h"
#include "platform/sound_output.h"
#include "test_mp3.h"

namespace {

// The device: what sounds, from where, and how many frames the listener has heard.
struct HandOutput {
    MusicStream* sounding = nullptr;
    int64_t from = 0;
    int64_t heard = 0;
};
HandOutput hand;

constexpr int32_t kRequestFrames = 1024;

// One request of the device's: the next frames, all heard at once. Returns the frames fed.
int32_t request() {
    static int16_t buffer[2 * kRequestFrames];
    if (!hand.sounding) return 0;
    const int32_t fed = streamFeed(hand.sounding, buffer, kRequestFrames);
    hand.heard += fed;
    if (fed == 0) streamPlayedToEnd(hand.sounding);
    return fed;
}

int endCount = 0;
bool countEnd(MusicStream*, void* data, int32_t, void*) {
    if (!data) ++endCount;
    return true;
}

class StreamCore : public testing::Test {
  protected:
    static void SetUpTestSuite() { mp3_ = encodeMp3(makeClickSignal(kTestRate / 2)); }

    void SetUp() override {
        hand = HandOutput{};
        endCount = 0;
        ASSERT_TRUE(soundInit());
        stream_ = streamOpenMemory(mp3_.data(), static_cast<int32_t>(mp3_.size()), false);
        ASSERT_NE(stream_, nullptr);
        streamSetEndCallback(stream_, countEnd, nullptr);
    }

    void TearDown() override {
        streamClose(stream_);
        soundClose();
    }

    // Requests until one is short: the stream's last frames have been fed.
    static void feedToTheLastFrames() {
        for (int guard = 0; guard < 1000; ++guard)
            if (request() < kRequestFrames) return;
        FAIL() << "the stream never ran out";
    }

    static std::vector<uint8_t> mp3_;
    MusicStream* stream_ = nullptr;
};
std::vector<uint8_t> StreamCore::mp3_;

TEST_F(StreamCore, EndComesOnceAndOnlyOnceTheDeviceHasHeardTheLastFrame) {
    ASSERT_EQ(streamPlay(stream_, false), 0);
    // Started, yet not one request made: however late the device's first request comes, nothing
    // has been heard and nothing has ended.
    EXPECT_EQ(streamGetFrame(stream_), 0);
    EXPECT_FALSE(streamHasEnded(stream_));
    EXPECT_EQ(endCount, 0);

    feedToTheLastFrames();
    EXPECT_EQ(hand.heard, streamGetLengthFrames(stream_)) << "every frame fed, each once";
    EXPECT_EQ(streamGetFrame(stream_), streamGetLengthFrames(stream_));
    EXPECT_FALSE(streamHasEnded(stream_)) << "the last frames are still sounding";
    EXPECT_EQ(endCount, 0);

    EXPECT_EQ(request(), 0);
    EXPECT_TRUE(streamHasEnded(stream_));
    EXPECT_EQ(endCount, 1);
    for (int more = 0; more < 5; ++more)
        EXPECT_EQ(request(), 0);
    EXPECT_EQ(endCount, 1) << "the device's requests after the end raise nothing more";
    EXPECT_EQ(streamGetFrame(stream_), streamGetLengthFrames(stream_)) << "the position stays at the end";
}

TEST_F(StreamCore, MovingAnEndedStreamBackLetsItEndAgain) {
    ASSERT_EQ(streamPlay(stream_, false), 0);
    feedToTheLastFrames();
    request();
    ASSERT_EQ(endCount, 1);

    ASSERT_TRUE(streamSetTime(stream_, 250));
    EXPECT_FALSE(streamHasEnded(stream_));
    EXPECT_EQ(hand.from, streamGetFrame(stream_)) << "the device sounds from the seek";
    hand.heard = 0;
    feedToTheLastFrames();
    EXPECT_EQ(hand.from + hand.heard, streamGetLengthFrames(stream_));
    EXPECT_EQ(endCount, 1);
    request();
    EXPECT_EQ(endCount, 2);
}

// A stream that does not loop moved to its end (or past it) while it plays has nothing left to
// sound: its end is heard at once, with no request; paused, it ends when it would sound again.
TEST_F(StreamCore, StreamMovedToItsEndEndsAtOnceOrWhenItSoundsAgain) {
    ASSERT_EQ(streamPlay(stream_, false), 0);
    ASSERT_TRUE(streamSetFrame(stream_, streamGetLengthFrames(stream_) + 5000));
    EXPECT_EQ(endCount, 1);
    EXPECT_EQ(hand.sounding, nullptr) << "nothing more is fed";

    ASSERT_TRUE(soundSetPaused(0, true));
    ASSERT_TRUE(streamSetFrame(stream_, streamGetLengthFrames(stream_)));
    EXPECT_EQ(endCount, 1) << "paused: nothing sounds, nothing ends";
    ASSERT_TRUE(soundSetPaused(0, false));
    EXPECT_EQ(endCount, 2);
}

} // namespace

// The output, driven by the tests above.
bool outputOpen() {
    return true;
}
void outputClose() {
    hand.sounding = nullptr;
}
void outputTake(MusicStream*, int64_t) {}
void outputSound(MusicStream* stream, int64_t from, bool) {
    hand.sounding = stream;
    hand.from = from;
    hand.heard = 0;
}
void outputSilence() {
    hand.sounding = nullptr;
}
int64_t outputHeardFrames() {
    return hand.heard;
}
void outputLock() {}
void outputUnlock() {}
