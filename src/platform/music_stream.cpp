// The sound stream core, the same on every system: the MP3 decoded from memory, the position the
// listener hears, seeks, Loop, pause and the end. The system's output (sound_output.h) only opens
// a device, plays what it is fed and reports how far the listener has got.
#include "platform/music_stream.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/mp3_decoder.h"
#include "platform/sound_output.h"

struct MusicStream {
    Mp3Decoder decoder;
    // Where the stream stands while it does not sound; where sounding began while it does.
    // Main thread only.
    int64_t frame = 0;
    // The end notification has gone out since the stream was last moved. Written under the
    // output lock (also on the output's thread), read anywhere.
    std::atomic<bool> endRaised{false};
    StreamCallback endCallback = nullptr;
    void* endUser = nullptr;
};

namespace {

constexpr float kSoundVersion = 3.74f;
// The single channel a stream plays on.
constexpr int32_t kChannel = 0;
constexpr int kBytesPerFrame = 2 * sizeof(int16_t);

// The device and the stream on its channel. Changed on the main thread under the output lock;
// the output's thread reads `sounding` and the capture inside streamFeed, under the same lock.
struct SoundDevice {
    bool open = false;
    MusicStream* playing = nullptr;
    MusicStream* taken = nullptr; // the stream the output has taken whole (outputTake)
    bool paused = false;
    bool sounding = false; // the output sounds `playing` from its `frame`
    int16_t* captureDestination = nullptr;
    int32_t captureWanted = 0;
    std::atomic<int32_t> captureCount{0};
};

SoundDevice device;
int32_t lastError = SOUND_ERR_NONE;

bool fail(int32_t code) {
    lastError = code;
    return false;
}

// Holds off the output's thread while the main thread changes what it reads.
struct OutputLock {
    const bool held = device.open;
    OutputLock() {
        if (held) outputLock();
    }
    ~OutputLock() {
        if (held) outputUnlock();
    }
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;
};

void raiseEnd(MusicStream& stream) {
    if (stream.endRaised.exchange(true)) return;
    if (stream.endCallback) stream.endCallback(&stream, nullptr, 0, stream.endUser);
}

int64_t heardFrame(const MusicStream& stream) {
    if (device.playing != &stream || !device.sounding) return stream.frame;
    const Mp3Decoder& decoder = stream.decoder;
    const int64_t frame = stream.frame + outputHeardFrames();
    if (frame < decoder.lengthFrames) return frame;
    return decoder.loop ? frame % decoder.lengthFrames : decoder.lengthFrames;
}

// Under the output lock. A stream that does not loop and stands at its end has nothing left to
// play: the listener has heard its end, now.
void startSounding(MusicStream& stream) {
    device.sounding = false;
    Mp3Decoder& decoder = stream.decoder;
    if (!decoder.loop && stream.frame >= decoder.lengthFrames) {
        raiseEnd(stream);
        return;
    }
    if (device.taken != &stream) {
        seekMp3(decoder, 0);
        outputTake(&stream, decoder.lengthFrames);
        device.taken = &stream;
    }
    if (decoder.decodedFrame != stream.frame || decoder.endReached) seekMp3(decoder, stream.frame);
    outputSound(&stream, stream.frame, decoder.loop);
    device.sounding = true;
}

// Under the output lock: the stream keeps the position the listener had reached.
void stopSounding(MusicStream& stream) {
    if (device.playing != &stream || !device.sounding) return;
    stream.frame = heardFrame(stream);
    outputSilence();
    device.sounding = false;
}

void capture(const int16_t* samples, int32_t frames) {
    const int32_t count = device.captureCount.load(std::memory_order_relaxed);
    const int32_t take = std::min(frames, device.captureWanted - count);
    if (take <= 0) return;
    std::memcpy(device.captureDestination + 2 * count, samples, static_cast<size_t>(take) * kBytesPerFrame);
    device.captureCount.store(count + take, std::memory_order_release);
}

} // namespace

int32_t streamFeed(MusicStream* stream, int16_t* out, int32_t frames) {
    const int32_t written = streamRead(stream, out, frames);
    if (device.sounding && written > 0) capture(out, written);
    return written;
}

void streamPlayedToEnd(MusicStream* stream) {
    if (stream) raiseEnd(*stream);
}

float soundVersion() {
    return kSoundVersion;
}

int32_t soundError() {
    return lastError;
}

bool soundInit() {
    if (device.open) return fail(SOUND_ERR_BUSY);
    if (!outputOpen()) return fail(SOUND_ERR_INIT);
    device.open = true;
    device.playing = nullptr;
    device.taken = nullptr;
    device.paused = false;
    device.sounding = false;
    lastError = SOUND_ERR_NONE;
    return true;
}

void soundClose() {
    if (!device.open) return;
    {
        OutputLock lock;
        if (device.playing) stopSounding(*device.playing);
        device.playing = nullptr;
        device.taken = nullptr;
        // A capture ends with the device: its destination need not outlive it.
        device.captureDestination = nullptr;
        device.captureWanted = 0;
    }
    outputClose();
    device.open = false;
}

MusicStream* streamOpenMemory(const uint8_t* data, int32_t length, bool loop) {
    MusicStream* stream = new MusicStream;
    int32_t code = SOUND_ERR_NONE;
    if (!openMp3(stream->decoder, data, length, loop, &code)) {
        delete stream;
        fail(code);
        return nullptr;
    }
    lastError = SOUND_ERR_NONE;
    return stream;
}

void streamSetEndCallback(MusicStream* stream, StreamCallback callback, void* user) {
    if (!stream) return;
    OutputLock lock;
    stream->endCallback = callback;
    stream->endUser = user;
}

int32_t streamPlay(MusicStream* stream, bool paused) {
    if (!device.open) {
        fail(SOUND_ERR_UNINITIALIZED);
        return -1;
    }
    if (!stream) {
        fail(SOUND_ERR_INVALID_PARAM);
        return -1;
    }
    OutputLock lock;
    if (device.playing) stopSounding(*device.playing);
    device.playing = stream;
    device.paused = paused;
    if (!paused) startSounding(*stream);
    lastError = SOUND_ERR_NONE;
    return kChannel;
}

bool soundSetPaused(int32_t channel, bool paused) {
    if (!device.open) return fail(SOUND_ERR_UNINITIALIZED);
    if (channel != kChannel) return fail(SOUND_ERR_INVALID_PARAM);
    OutputLock lock;
    if (device.playing && paused && !device.paused) stopSounding(*device.playing);
    if (device.playing && !paused && device.paused) startSounding(*device.playing);
    device.paused = paused;
    return true;
}

void streamClose(MusicStream* stream) {
    if (!stream) return;
    {
        OutputLock lock;
        if (device.playing == stream) {
            stopSounding(*stream);
            device.playing = nullptr;
        }
        if (device.taken == stream) device.taken = nullptr;
    }
    closeMp3(stream->decoder);
    delete stream;
}

int64_t streamGetFrame(const MusicStream* stream) {
    return stream ? heardFrame(*stream) : 0;
}

bool streamSetFrame(MusicStream* stream, int64_t frame) {
    if (!stream) return fail(SOUND_ERR_INVALID_PARAM);
    OutputLock lock;
    const int64_t reached = seekMp3(stream->decoder, frame);
    if (reached < 0) return fail(SOUND_ERR_FILE_BAD);
    const bool here = device.playing == stream;
    if (here && device.sounding) {
        outputSilence();
        device.sounding = false;
    }
    stream->frame = reached;
    stream->endRaised.store(false);
    if (here && !device.paused) startSounding(*stream);
    return true;
}

int32_t streamGetTime(const MusicStream* stream) {
    return static_cast<int32_t>(streamGetFrame(stream) * 1000 / kSoundMixRate);
}

bool streamSetTime(MusicStream* stream, int32_t ms) {
    return streamSetFrame(stream, (std::max(int64_t{ms}, int64_t{0}) * kSoundMixRate + 999) / 1000);
}

int32_t streamGetLengthMs(const MusicStream* stream) {
    return stream ? static_cast<int32_t>(stream->decoder.lengthFrames * 1000 / kSoundMixRate) : 0;
}

int64_t streamGetLengthFrames(const MusicStream* stream) {
    return stream ? stream->decoder.lengthFrames : 0;
}

bool streamIsDamaged(const MusicStream* stream) {
    return stream && stream->decoder.damaged.load(std::memory_order_relaxed);
}

bool streamHasEnded(const MusicStream* stream) {
    return stream && stream->endRaised.load();
}

int32_t streamRead(MusicStream* stream, int16_t* out, int32_t frames) {
    if (!stream || !out || frames <= 0) return 0;
    if (stream->decoder.endReached) return 0;
    return decodeMp3(stream->decoder, out, frames);
}

void soundCaptureOutput(int16_t* destination, int32_t frames) {
    OutputLock lock;
    device.captureDestination = destination;
    device.captureWanted = frames;
    device.captureCount.store(0, std::memory_order_release);
}

int32_t soundCapturedFrames() {
    return device.captureCount.load(std::memory_order_acquire);
}
