// The sound layer on SDL audio: the MP3 decoded on the audio thread, and the heard position.
#include "platform/music_stream.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

#include "platform/mp3_decoder.h"

struct MusicStream {
    // Touched by the audio thread or under the device lock.
    Mp3Decoder decoder;
    bool endRaised = false; // the end notification has gone out
    StreamCallback endCallback = nullptr;
    void* endUser = nullptr;

    // What the listener hears: the stream frame the device had reached at `anchorNanos`, and
    // how far it may advance with the clock before the next callback (the frames then queued).
    // Written under the device lock, read from any thread through the sequence counter.
    std::atomic<uint32_t> anchorSequence{0};
    std::atomic<int64_t> anchorFrame{0};
    std::atomic<int64_t> anchorNanos{0};
    std::atomic<int32_t> anchorSpan{0};
};

namespace {

constexpr float kSoundVersion = 3.74f;
// Device buffer in frames: about 23 ms, short enough for responsive seeks; the clock
// interpolates between buffers, so its size does not show in the picture.
constexpr int kDeviceBufferFrames = 1024;
constexpr int kBytesPerFrame = 2 * sizeof(int16_t);
// The single channel a stream plays on.
constexpr int32_t kChannel = 0;

struct SoundOutput {
    SDL_AudioDeviceID device = 0;
    // The stream the device plays and its pause flag: changed under the device lock.
    MusicStream* playing = nullptr;
    bool paused = false;
    // Armed under the device lock; filled by the audio thread.
    int16_t* captureDestination = nullptr;
    int32_t captureWanted = 0;
    std::atomic<int32_t> captureCount{0};
};

SoundOutput output;
int32_t lastError = SOUND_ERR_NONE;

bool fail(int32_t code) {
    lastError = code;
    return false;
}

int64_t monotonicNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Holds off the audio callback while the main thread changes what it reads.
struct DeviceLock {
    DeviceLock() {
        if (output.device) SDL_LockAudioDevice(output.device);
    }
    ~DeviceLock() {
        if (output.device) SDL_UnlockAudioDevice(output.device);
    }
};

// Writers are serialised by the device lock (or run before the device exists).
void publishAnchor(MusicStream& stream, int64_t frame, int64_t nanos, int32_t span) {
    const uint32_t sequence = stream.anchorSequence.load(std::memory_order_relaxed);
    stream.anchorSequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    stream.anchorFrame.store(frame, std::memory_order_relaxed);
    stream.anchorNanos.store(nanos, std::memory_order_relaxed);
    stream.anchorSpan.store(span, std::memory_order_relaxed);
    stream.anchorSequence.store(sequence + 2, std::memory_order_release);
}

int64_t heardFrame(const MusicStream& stream) {
    int64_t frame = 0;
    int64_t nanos = 0;
    int32_t span = 0;
    for (;;) {
        const uint32_t before = stream.anchorSequence.load(std::memory_order_acquire);
        frame = stream.anchorFrame.load(std::memory_order_relaxed);
        nanos = stream.anchorNanos.load(std::memory_order_relaxed);
        span = stream.anchorSpan.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if ((before & 1) == 0 && stream.anchorSequence.load(std::memory_order_relaxed) == before) break;
    }
    if (span > 0) {
        // Capped at one second before scaling so a stalled device cannot overflow the product.
        const int64_t elapsed = std::clamp<int64_t>(monotonicNanos() - nanos, 0, 1'000'000'000);
        frame += std::min<int64_t>(elapsed * kSoundMixRate / 1'000'000'000, span);
    }
    const Mp3Decoder& decoder = stream.decoder;
    if (frame >= decoder.lengthFrames)
        frame = decoder.loop ? frame % decoder.lengthFrames : decoder.lengthFrames;
    return frame;
}

void capture(const int16_t* samples, int32_t frames) {
    const int32_t count = output.captureCount.load(std::memory_order_relaxed);
    const int32_t take = std::min(frames, output.captureWanted - count);
    if (take <= 0) return;
    std::memcpy(output.captureDestination + 2 * count, samples, static_cast<size_t>(take) * kBytesPerFrame);
    output.captureCount.store(count + take, std::memory_order_release);
}

// The audio thread: SDL holds the device lock while this runs.
void fillDevice(void*, Uint8* bytes, int length) {
    int16_t* out = reinterpret_cast<int16_t*>(bytes);
    const int32_t frames = length / kBytesPerFrame;
    std::memset(bytes, 0, static_cast<size_t>(length));
    MusicStream* stream = output.playing;
    if (!stream || output.paused) return;

    // Everything sent before this call has now been consumed by the device.
    const int64_t now = monotonicNanos();
    if (stream->decoder.endReached) {
        publishAnchor(*stream, stream->decoder.lengthFrames, now, 0);
        if (!stream->endRaised) {
            stream->endRaised = true;
            if (stream->endCallback) stream->endCallback(stream, nullptr, 0, stream->endUser);
        }
        return;
    }
    const int64_t start = stream->decoder.decodedFrame;
    const int32_t written = decodeMp3(stream->decoder, out, frames);
    publishAnchor(*stream, start, now, written);
    capture(out, written);
}

} // namespace

float soundVersion() {
    return kSoundVersion;
}

int32_t soundError() {
    return lastError;
}

bool soundInit() {
    if (output.device) return fail(SOUND_ERR_BUSY);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SOUND_ERR_INIT);
    SDL_AudioSpec wanted{};
    wanted.freq = kSoundMixRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kDeviceBufferFrames;
    wanted.callback = fillDevice;
    // No changes allowed: SDL converts to whatever the hardware takes, so the decoder's frames
    // stay the unit of the position.
    SDL_AudioSpec obtained{};
    output.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (!output.device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(SOUND_ERR_INIT);
    }
    output.playing = nullptr;
    output.paused = false;
    SDL_PauseAudioDevice(output.device, 0);
    lastError = SOUND_ERR_NONE;
    return true;
}

void soundClose() {
    if (!output.device) return;
    SDL_CloseAudioDevice(output.device);
    output.device = 0;
    output.playing = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
    DeviceLock lock;
    stream->endCallback = callback;
    stream->endUser = user;
}

int32_t streamPlay(MusicStream* stream, bool paused) {
    if (!output.device) {
        fail(SOUND_ERR_UNINITIALIZED);
        return -1;
    }
    if (!stream) {
        fail(SOUND_ERR_INVALID_PARAM);
        return -1;
    }
    DeviceLock lock;
    output.playing = stream;
    output.paused = paused;
    publishAnchor(*stream, stream->decoder.decodedFrame, monotonicNanos(), 0);
    lastError = SOUND_ERR_NONE;
    return kChannel;
}

bool soundSetPaused(int32_t channel, bool paused) {
    if (!output.device) return fail(SOUND_ERR_UNINITIALIZED);
    if (channel != kChannel) return fail(SOUND_ERR_INVALID_PARAM);
    DeviceLock lock;
    if (paused && !output.paused && output.playing) {
        // Stand still where the listener is now.
        publishAnchor(*output.playing, heardFrame(*output.playing), monotonicNanos(), 0);
    }
    output.paused = paused;
    return true;
}

void streamClose(MusicStream* stream) {
    if (!stream) return;
    {
        DeviceLock lock;
        if (output.playing == stream) output.playing = nullptr;
    }
    closeMp3(stream->decoder);
    delete stream;
}

int32_t streamGetTime(const MusicStream* stream) {
    if (!stream) return 0;
    return static_cast<int32_t>(heardFrame(*stream) * 1000 / kSoundMixRate);
}

bool streamSetTime(MusicStream* stream, int32_t ms) {
    if (!stream) return fail(SOUND_ERR_INVALID_PARAM);
    DeviceLock lock;
    const int64_t reached = seekMp3(stream->decoder, ms);
    if (reached < 0) return fail(SOUND_ERR_FILE_BAD);
    stream->endRaised = false;
    // No advance until the device has taken the first buffer from the new place.
    publishAnchor(*stream, reached, monotonicNanos(), 0);
    return true;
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

int32_t streamRead(MusicStream* stream, int16_t* out, int32_t frames) {
    if (!stream || !out || frames <= 0) return 0;
    if (stream->decoder.endReached) return 0;
    return decodeMp3(stream->decoder, out, frames);
}

void soundCaptureOutput(int16_t* destination, int32_t frames) {
    DeviceLock lock;
    output.captureDestination = destination;
    output.captureWanted = frames;
    output.captureCount.store(0, std::memory_order_release);
}

int32_t soundCapturedFrames() {
    return output.captureCount.load(std::memory_order_acquire);
}
