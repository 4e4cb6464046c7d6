// The sound output on SDL's audio device: SDL's audio thread pulls the stream's frames, and the
// listener's position is the frames it has taken, advanced by the clock between its requests.
#include "platform/sound_output.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

#include "platform/music_stream.h"

namespace {

// Device buffer in frames: about 23 ms, short enough for responsive seeks; the position
// interpolates between buffers, so its size does not show in the picture.
constexpr int kDeviceBufferFrames = 1024;
constexpr int kBytesPerFrame = 2 * sizeof(int16_t);

struct SdlOutput {
    SDL_AudioDeviceID device = 0;
    // Under the device lock (SDL holds it while the audio thread runs fillDevice).
    MusicStream* sounding = nullptr;
    int64_t fedFrames = 0; // frames handed to the device since outputSound

    // What the listener hears: the frames the device had taken at `anchorNanos`, and how far the
    // count may advance with the clock before the next request (the frames then handed over).
    // Written under the device lock, read from any thread through the sequence counter.
    std::atomic<uint32_t> anchorSequence{0};
    std::atomic<int64_t> anchorFrames{0};
    std::atomic<int64_t> anchorNanos{0};
    std::atomic<int32_t> anchorSpan{0};
};

SdlOutput output;

int64_t monotonicNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void publishAnchor(int64_t frames, int64_t nanos, int32_t span) {
    const uint32_t sequence = output.anchorSequence.load(std::memory_order_relaxed);
    output.anchorSequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    output.anchorFrames.store(frames, std::memory_order_relaxed);
    output.anchorNanos.store(nanos, std::memory_order_relaxed);
    output.anchorSpan.store(span, std::memory_order_relaxed);
    output.anchorSequence.store(sequence + 2, std::memory_order_release);
}

// The audio thread, inside the device lock. Everything handed over before this request has now
// been taken by the device; a request that gets nothing comes after the stream's last frame.
void fillDevice(void*, Uint8* bytes, int length) {
    std::memset(bytes, 0, static_cast<size_t>(length));
    MusicStream* stream = output.sounding;
    if (!stream) return;
    const int64_t now = monotonicNanos();
    const int32_t written = streamFeed(stream, reinterpret_cast<int16_t*>(bytes), length / kBytesPerFrame);
    publishAnchor(output.fedFrames, now, written);
    output.fedFrames += written;
    if (written == 0) streamPlayedToEnd(stream);
}

} // namespace

bool outputOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = kSoundMixRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kDeviceBufferFrames;
    wanted.callback = fillDevice;
    // No changes allowed: SDL converts to whatever the hardware takes, so the stream's frames
    // stay the unit of the position.
    SDL_AudioSpec obtained{};
    output.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (!output.device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    output.sounding = nullptr;
    SDL_PauseAudioDevice(output.device, 0);
    return true;
}

void outputClose() {
    if (!output.device) return;
    SDL_CloseAudioDevice(output.device);
    output.device = 0;
    output.sounding = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void outputTake(MusicStream*, int64_t) {}

void outputSound(MusicStream* stream, int64_t, bool) {
    output.sounding = stream;
    output.fedFrames = 0;
    // No advance until the device has taken the first frames.
    publishAnchor(0, monotonicNanos(), 0);
}

void outputSilence() {
    output.sounding = nullptr;
}

int64_t outputHeardFrames() {
    int64_t frames = 0;
    int64_t nanos = 0;
    int32_t span = 0;
    for (;;) {
        const uint32_t before = output.anchorSequence.load(std::memory_order_acquire);
        frames = output.anchorFrames.load(std::memory_order_relaxed);
        nanos = output.anchorNanos.load(std::memory_order_relaxed);
        span = output.anchorSpan.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if ((before & 1) == 0 && output.anchorSequence.load(std::memory_order_relaxed) == before) break;
    }
    if (span <= 0) return frames;
    // Capped at one second before scaling so that a stalled device cannot overflow the product.
    const int64_t elapsed = std::clamp<int64_t>(monotonicNanos() - nanos, 0, 1'000'000'000);
    return frames + std::min<int64_t>(elapsed * kSoundMixRate / 1'000'000'000, span);
}

void outputLock() {
    if (output.device) SDL_LockAudioDevice(output.device);
}

void outputUnlock() {
    if (output.device) SDL_UnlockAudioDevice(output.device);
}
