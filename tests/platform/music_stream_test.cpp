// The sound layer: what the listener hears after opening, seeking and looping, the heard
// position against the clock, the end notification and the error codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/music_stream.h"
#include "test_mp3.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSignalFrames = 2 * kTestRate; // two seconds
constexpr int kOneMs = kTestRate / 1000;
// A wait for the device gives up after this long: only a hang takes it, however busy the machine.
constexpr int kHangMs = 60000;
// The device's buffer: the heard position may stand this far behind what the device took.
constexpr int kDeviceBufferFrames = 1024;

int framesAt(int ms) {
    return static_cast<int>(int64_t{ms} * kTestRate / 1000);
}

class MusicStreamTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        signal_ = makeClickSignal(kSignalFrames);
        mp3_ = encodeMp3(signal_);
        whole_ = decodeWholeMp3(mp3_);
    }

    void SetUp() override { ASSERT_TRUE(soundInit()) << "code " << soundError(); }

    void TearDown() override {
        streamClose(stream_);
        soundClose();
    }

    MusicStream* open(bool loop) {
        stream_ = streamOpenMemory(mp3_.data(), static_cast<int32_t>(mp3_.size()), loop);
        return stream_;
    }

    // Polls until the capture holds `frames`; false if the device hangs.
    static bool waitForCapture(int frames) {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kHangMs);
        while (soundCapturedFrames() < frames) {
            if (Clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Plays from `ms` and records the next `frames` frames the device receives.
    std::vector<int16_t> hearFrom(int ms, int frames) {
        std::vector<int16_t> heard(2 * static_cast<size_t>(frames));
        EXPECT_TRUE(soundSetPaused(channel_, true));
        EXPECT_TRUE(streamSetTime(stream_, ms));
        EXPECT_EQ(streamGetTime(stream_), ms) << "the position reads the seek at once";
        soundCaptureOutput(heard.data(), frames);
        EXPECT_TRUE(soundSetPaused(channel_, false));
        EXPECT_TRUE(waitForCapture(frames));
        return heard;
    }

    static std::vector<int16_t> signal_;
    static std::vector<uint8_t> mp3_;
    static std::vector<int16_t> whole_;
    MusicStream* stream_ = nullptr;
    int32_t channel_ = -1;
    std::vector<int16_t> taken_;
};

std::vector<int16_t> MusicStreamTest::signal_;
std::vector<uint8_t> MusicStreamTest::mp3_;
std::vector<int16_t> MusicStreamTest::whole_;

TEST_F(MusicStreamTest, OpensWithTheLengthOfTheSignalWithoutEncoderDelayOrPadding) {
    ASSERT_NE(open(false), nullptr);
    EXPECT_EQ(streamGetLengthMs(stream_), 2000);
    // The reference decode agrees, so comparisons against it are frame for frame.
    EXPECT_EQ(whole_.size(), 2u * kSignalFrames);
    EXPECT_EQ(streamGetTime(stream_), 0);
}

// Offline reads give exactly the samples a whole-file decode has at that position, and stop at
// the stream's end.
TEST_F(MusicStreamTest, ReadWithoutADeviceDeliversTheSamplesFromThePosition) {
    soundClose();
    ASSERT_NE(open(false), nullptr);
    EXPECT_EQ(streamGetLengthFrames(stream_), kSignalFrames);
    ASSERT_TRUE(streamSetTime(stream_, 500));
    std::vector<int16_t> read(2 * 4410);
    ASSERT_EQ(streamRead(stream_, read.data(), 4410), 4410);
    const size_t start = 2 * static_cast<size_t>(framesAt(500));
    EXPECT_TRUE(std::equal(read.begin(), read.end(), whole_.begin() + static_cast<long>(start)));

    std::vector<int16_t> rest(2 * kSignalFrames);
    EXPECT_EQ(streamRead(stream_, rest.data(), kSignalFrames), kSignalFrames - framesAt(500) - 4410);
    EXPECT_EQ(streamRead(stream_, rest.data(), 100), 0);
}

TEST_F(MusicStreamTest, FirstSamplesHeardAreTheStartOfTheSignal) {
    ASSERT_NE(open(false), nullptr);
    constexpr int kFrames = kTestRate / 2;
    std::vector<int16_t> heard(2 * kFrames);
    soundCaptureOutput(heard.data(), kFrames);
    channel_ = streamPlay(stream_, false);
    ASSERT_EQ(channel_, 0);
    ASSERT_TRUE(waitForCapture(kFrames));

    // The encoder's delay (over a thousand frames) would show as a shift here. The first
    // 6000 frames hold two clicks.
    EXPECT_EQ(bestLagMono(heard.data(), 6000, signal_, 0, 1500), 0);
    EXPECT_EQ(bestLag(heard.data(), 6000, whole_, 0, 1500), 0);
    int mismatched = 0;
    for (int i = 0; i < kFrames; ++i)
        mismatched += heard[2 * i] != heard[2 * i + 1];
    EXPECT_EQ(mismatched, 0) << "a mono stream plays the same on both sides";
}

// Read together with what the device has taken, the heard position is that count to within the
// device's buffer, however slowly a busy machine lets the device run; between the device's
// requests it moves on with the clock rather than in buffer steps, and never backwards.
TEST_F(MusicStreamTest, PositionFollowsWhatTheDeviceTookEvenlyAndForward) {
    ASSERT_NE(open(true), nullptr);
    constexpr int kWatched = kTestRate / 2;
    // A member, so that it outlives the device, which may write into it until TearDown.
    taken_.assign(2 * 30 * static_cast<size_t>(kTestRate), 0);
    soundCaptureOutput(taken_.data(), 30 * kTestRate);
    channel_ = streamPlay(stream_, false);
    ASSERT_EQ(channel_, 0);

    int64_t previous = 0;
    int backwards = 0;
    int betweenRequests = 0;
    int takenBefore = 0;
    do {
        takenBefore = soundCapturedFrames();
        const int64_t heard = streamGetFrame(stream_);
        const int takenAfter = soundCapturedFrames();
        EXPECT_LE(heard, takenAfter) << "never ahead of the device";
        EXPECT_GE(heard, takenBefore - kDeviceBufferFrames) << "never a buffer behind it";
        backwards += heard < previous;
        betweenRequests += heard % kDeviceBufferFrames != 0;
        previous = heard;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (takenBefore < kWatched);
    EXPECT_EQ(backwards, 0);
    EXPECT_GT(betweenRequests, 0) << "the position moves only in device buffers";
}

// A capture the device did not fill ends with it: a device opened later records nothing into a
// destination its caller has long let go.
TEST_F(MusicStreamTest, CaptureEndsWithTheDevice) {
    std::vector<int16_t> earlier(2 * 1000, 0x5555);
    soundCaptureOutput(earlier.data(), 1000);
    soundClose();
    ASSERT_TRUE(soundInit());
    ASSERT_NE(open(false), nullptr);
    channel_ = streamPlay(stream_, false);
    ASSERT_EQ(channel_, 0);
    const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(kHangMs);
    while (streamGetFrame(stream_) < 4 * kDeviceBufferFrames && Clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(streamGetFrame(stream_), 4 * kDeviceBufferFrames) << "the device played";
    EXPECT_EQ(soundCapturedFrames(), 0);
    EXPECT_TRUE(std::all_of(earlier.begin(), earlier.end(), [](int16_t sample) { return sample == 0x5555; }));
}

TEST_F(MusicStreamTest, SeekLandsOnTheSampleAtThatTime) {
    ASSERT_NE(open(false), nullptr);
    channel_ = streamPlay(stream_, true);
    ASSERT_EQ(channel_, 0);
    constexpr int kFrames = kTestRate / 5;
    for (int ms : {0, 250, 1000, 1733, 977}) {
        std::vector<int16_t> heard = hearFrom(ms, kFrames);
        const int lag = bestLag(heard.data(), kFrames, whole_, framesAt(ms), 3 * kOneMs);
        EXPECT_LE(std::abs(lag), kOneMs) << "seek to " << ms << " ms is off by " << lag << " frames";
    }
}

std::atomic<int> endNotifications{0};
std::atomic<bool> endDataWasNull{false};
std::thread::id endThread;

bool countEnd(MusicStream*, void* data, int32_t length, void*) {
    endDataWasNull = data == nullptr && length == 0;
    endThread = std::this_thread::get_id();
    endNotifications.fetch_add(1);
    return true;
}

TEST_F(MusicStreamTest, LoopingStreamWrapsToItsStartWithoutAnEndNotification) {
    ASSERT_NE(open(true), nullptr);
    endNotifications = 0;
    streamSetEndCallback(stream_, countEnd, nullptr);
    channel_ = streamPlay(stream_, true);
    ASSERT_EQ(channel_, 0);

    // The last 100 ms, then the first 200 ms again.
    constexpr int kTail = kTestRate / 10;
    constexpr int kHead = kTestRate / 5;
    std::vector<int16_t> heard = hearFrom(1900, kTail + kHead);
    EXPECT_LE(std::abs(bestLag(heard.data() + 2 * kTail, kHead, whole_, 0, 3 * kOneMs)), kOneMs);
    EXPECT_LE(std::abs(bestLag(heard.data(), kTail, whole_, framesAt(1900), 3 * kOneMs)), kOneMs);
    EXPECT_LT(streamGetTime(stream_), 1000) << "the position wrapped too";
    EXPECT_EQ(endNotifications.load(), 0);
}

TEST_F(MusicStreamTest, StreamThatDoesNotLoopRaisesTheEndOnceFromTheAudioThread) {
    ASSERT_NE(open(false), nullptr);
    endNotifications = 0;
    endDataWasNull = false;
    streamSetEndCallback(stream_, countEnd, nullptr);
    ASSERT_TRUE(streamSetTime(stream_, 1850));
    channel_ = streamPlay(stream_, false);
    ASSERT_EQ(channel_, 0);

    const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(kHangMs);
    while (endNotifications.load() == 0 && Clock::now() < limit) {
        EXPECT_LE(streamGetTime(stream_), 2000);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(endNotifications.load(), 1);
    EXPECT_TRUE(endDataWasNull.load());
    EXPECT_NE(endThread, std::this_thread::get_id());
    EXPECT_EQ(streamGetTime(stream_), 2000) << "the position stays at the end";
}

// The encoder's info frame as written, with its claimed frame count replaced.
std::vector<uint8_t> withClaimedFrames(std::vector<uint8_t> mp3, uint32_t frames) {
    for (size_t i = 0; i + 12 <= mp3.size(); ++i) {
        if (std::memcmp(&mp3[i], "Info", 4) != 0 && std::memcmp(&mp3[i], "Xing", 4) != 0) continue;
        EXPECT_TRUE(mp3[i + 7] & 1) << "the info frame carries a frame count";
        for (int b = 0; b < 4; ++b)
            mp3[i + 8 + b] = static_cast<uint8_t>(frames >> (24 - 8 * b));
        return mp3;
    }
    ADD_FAILURE() << "no info frame";
    return mp3;
}

// An info frame that claims far more frames than the data can hold is not believed: the stream
// opens promptly with the length of the audio it really holds, and seeks stay inside it.
TEST_F(MusicStreamTest, ImplausibleInfoFrameCountIsIgnored) {
    for (const uint32_t claimed : {0xFFFFFFFFu, 0x7FFFFFFFu, 40'000'000u}) {
        SCOPED_TRACE(claimed);
        const std::vector<uint8_t> hostile = withClaimedFrames(mp3_, claimed);
        MusicStream* stream = streamOpenMemory(hostile.data(), static_cast<int32_t>(hostile.size()), false);
        ASSERT_NE(stream, nullptr) << "code " << soundError();
        // Without the info frame's delay and padding the length is the signal plus the encoder's
        // extra frames: above 2 s but within a few 26 ms frames of it.
        EXPECT_GE(streamGetLengthMs(stream), 2000);
        EXPECT_LE(streamGetLengthMs(stream), 2150);
        EXPECT_TRUE(streamIsDamaged(stream)) << "a header that lies marks the stream damaged";
        EXPECT_TRUE(streamSetTime(stream, 1500));
        EXPECT_EQ(streamGetTime(stream), 1500);
        streamClose(stream);
    }
}

std::vector<uint8_t> readFixture(const char* name) {
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen((std::string(OSTRAVEL_SOUND_FIXTURES) + "/" + name).c_str(), "rb")) {
        uint8_t chunk[4096];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + got);
        std::fclose(file);
    }
    return bytes;
}

// How long an open may take before it counts as the stall these streams once caused (41 to 63 s):
// far past a real open, which takes microseconds, and past what a loaded machine or an emulated
// system adds to it.
constexpr int kStallSeconds = 30;

// What an open on a thread of its own gave, or that it gave nothing within the wait.
struct OpenAnswer {
    std::atomic<bool> ready{false};
    MusicStream* stream = nullptr;
    int64_t lengthFrames = 0;
    bool damaged = false;
};

// Opens the data on a thread of its own so that a stall fails the test instead of hanging the run
// (seconds are far past a real open, which takes microseconds). A thread that answered is joined;
// on a stall it is left to finish on its own, holding its data and answer. (Detaching every one
// made MinGW's thread library, under Wine, now and then hold the next thread back past the wait.)
std::shared_ptr<OpenAnswer> openWithin(const std::vector<uint8_t>& bytes, int seconds) {
    auto answer = std::make_shared<OpenAnswer>();
    auto data = std::make_shared<std::vector<uint8_t>>(bytes);
    std::thread opener([answer, data] {
        answer->stream = streamOpenMemory(data->data(), static_cast<int32_t>(data->size()), false);
        answer->lengthFrames = streamGetLengthFrames(answer->stream);
        answer->damaged = streamIsDamaged(answer->stream);
        answer->ready.store(true, std::memory_order_release);
    });
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(seconds);
    while (!answer->ready.load(std::memory_order_acquire) && Clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (answer->ready.load(std::memory_order_acquire))
        opener.join();
    else
        opener.detach();
    return answer;
}

// A short 8 kHz stream whose info frame claims 2^32 - 1 frames. The decoder resamples it to the
// mix rate, which once made opening it take most of a minute; whatever follows the stream, the
// open must answer within the wait.
TEST_F(MusicStreamTest, InfoFrameClaimingEveryFrameOpensPromptlyAtAnyRate) {
    const std::vector<uint8_t> head = readFixture("info_frame_claims_every_frame.mp3");
    ASSERT_EQ(head.size(), 624u);
    std::vector<uint8_t> zeros = head;
    zeros.resize(head.size() + 200'000, 0);
    std::vector<uint8_t> noise = head;
    uint32_t state = 12345;
    for (int i = 0; i < 400'000; ++i) {
        state = state * 1664525u + 1013904223u;
        noise.push_back(static_cast<uint8_t>(state >> 24));
    }
    const struct {
        const char* name;
        const std::vector<uint8_t>& data;
    } cases[] = {{"alone", head}, {"followed by zeros", zeros}, {"followed by noise", noise}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<OpenAnswer> answer = openWithin(c.data, kStallSeconds);
        ASSERT_TRUE(answer->ready.load(std::memory_order_acquire))
            << "no answer in " << kStallSeconds << " s";
        ASSERT_NE(answer->stream, nullptr) << "code " << soundError();
        EXPECT_TRUE(answer->damaged) << "a header that lies marks the stream damaged";
        // Its few real frames at 8 kHz, as 44.1 kHz frames: under half a second.
        EXPECT_GT(answer->lengthFrames, 0);
        EXPECT_LT(answer->lengthFrames, kTestRate / 2);
        streamClose(answer->stream);
    }
}

// The same stream with every flag of its info frame set and its first audio frame broken (a
// fuzzer's find): no decodable frame follows the info frame, so a decoder asked at the stream's own
// rate has no count to give, while the one that resamples still took the claim in and stalled.
// The open must answer within the wait, and a stream it gives must be a short, damaged one.
TEST_F(MusicStreamTest, InfoFrameFollowedByNoDecodableFrameIsAnsweredPromptly) {
    const std::vector<uint8_t> data = readFixture("info_frame_all_flags_then_no_frame.mp3");
    ASSERT_EQ(data.size(), 624u);
    const std::shared_ptr<OpenAnswer> answer = openWithin(data, kStallSeconds);
    ASSERT_TRUE(answer->ready.load(std::memory_order_acquire)) << "no answer in " << kStallSeconds << " s";
    if (!answer->stream) {
        EXPECT_EQ(soundError(), SOUND_ERR_FILE_FORMAT);
        return;
    }
    EXPECT_TRUE(answer->damaged);
    EXPECT_LT(answer->lengthFrames, kTestRate / 2);
    streamClose(answer->stream);
}

// A soundtrack that holds less than its info frame promises is known to be damaged; an intact one
// is not, also after it has been read to its end.
TEST_F(MusicStreamTest, DamagedDataIsToldApartFromAnIntactStream) {
    std::vector<uint8_t> half(mp3_.begin(), mp3_.begin() + static_cast<long>(mp3_.size() / 2));
    std::vector<uint8_t> hole = mp3_;
    std::fill(hole.begin() + static_cast<long>(hole.size() / 3),
              hole.begin() + static_cast<long>(hole.size() / 2), 0);
    const struct {
        const char* name;
        const std::vector<uint8_t>& data;
        bool damaged;
    } cases[] = {{"intact", mp3_, false}, {"cut in half", half, true}, {"a hole of zeros", hole, true}};
    std::vector<int16_t> samples(2 * kSignalFrames);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MusicStream* stream = streamOpenMemory(c.data.data(), static_cast<int32_t>(c.data.size()), false);
        ASSERT_NE(stream, nullptr);
        while (streamRead(stream, samples.data(), kSignalFrames) > 0) {
        }
        EXPECT_EQ(streamIsDamaged(stream), c.damaged);
        streamClose(stream);
    }
    EXPECT_FALSE(streamIsDamaged(nullptr));
}

TEST_F(MusicStreamTest, FailuresReportTheirCodes) {
    const std::vector<uint8_t> text(4000, 'x');
    EXPECT_EQ(streamOpenMemory(text.data(), static_cast<int32_t>(text.size()), false), nullptr);
    EXPECT_EQ(soundError(), SOUND_ERR_FILE_FORMAT);
    EXPECT_EQ(streamOpenMemory(nullptr, 100, false), nullptr);
    EXPECT_EQ(soundError(), SOUND_ERR_INVALID_PARAM);
    EXPECT_EQ(streamOpenMemory(mp3_.data(), 0, false), nullptr);
    EXPECT_EQ(soundError(), SOUND_ERR_INVALID_PARAM);

    EXPECT_FALSE(soundInit());
    EXPECT_EQ(soundError(), SOUND_ERR_BUSY);
    EXPECT_FALSE(soundSetPaused(3, false));
    EXPECT_EQ(soundError(), SOUND_ERR_INVALID_PARAM);

    ASSERT_NE(open(false), nullptr);
    EXPECT_EQ(soundError(), SOUND_ERR_NONE);
    soundClose();
    EXPECT_EQ(streamPlay(stream_, false), -1);
    EXPECT_EQ(soundError(), SOUND_ERR_UNINITIALIZED);
    EXPECT_EQ(streamGetTime(nullptr), 0);
}

} // namespace
