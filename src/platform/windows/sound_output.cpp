// The sound output on waveOut: a feeder thread keeps a few device buffers filled from the stream,
// and the listener's position is the device's own count of frames played.
#include "platform/sound_output.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/music_stream.h"
#include "platform/windows/win32.h"

#include <mmsystem.h>

namespace {

constexpr int kBytesPerFrame = 2 * sizeof(int16_t);
// Four buffers of 2048 frames (46 ms each): the device always has one to play while the feeder
// fills the next. The position is the device's count, so their size does not show.
constexpr int kBufferCount = 4;
constexpr int kBufferFrames = 2048;
// The device's count moves in steps (a period of its mixer, 10 ms or more; up to 200 ms under
// Wine). Between steps the position goes on with the monotonic clock for at most this long:
// beyond it the device has stalled, and the position waits for it.
constexpr int64_t kStepBridgeNanos = 100'000'000;

struct DeviceBuffer {
    WAVEHDR header;
    int16_t samples[2 * kBufferFrames];
    bool queued; // handed to the device and not yet taken back
};

struct WaveOutput {
    HWAVEOUT device = nullptr;
    HANDLE bufferDone = nullptr; // signalled by the device for each finished buffer
    std::thread feeder;
    std::atomic<bool> stopping{false};
    std::mutex lock;
    DeviceBuffer buffers[kBufferCount];
    // Under the lock.
    MusicStream* sounding = nullptr;
    bool ended = false;                // the stream gave its last frames
    std::atomic<int64_t> fedFrames{0}; // handed to the device since outputSound
    // The position's own state, on the main thread.
    int64_t lastCount = -1;   // the device's count when last read
    int64_t countChanged = 0; // monotonic nanoseconds when it last moved
    int64_t lastEstimate = 0; // the frames heard as last answered
    bool countMoving = false; // the count has moved since outputSound
};

WaveOutput output;

int64_t monotonicNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Frames the device has played since its last reset.
int64_t devicePlayed() {
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    if (waveOutGetPosition(output.device, &time, sizeof time) != MMSYSERR_NOERROR) return 0;
    if (time.wType == TIME_BYTES) return time.u.cb / kBytesPerFrame;
    return time.u.sample;
}

// Under the lock: the next frames of the sounding stream into a free buffer. False when the
// stream has none left.
bool fillBuffer(DeviceBuffer& buffer) {
    if (!output.sounding || output.ended) return false;
    const int32_t frames = streamFeed(output.sounding, buffer.samples, kBufferFrames);
    if (frames <= 0) {
        output.ended = true;
        return false;
    }
    if (frames < kBufferFrames) output.ended = true;
    buffer.header.dwBufferLength = static_cast<DWORD>(frames * kBytesPerFrame);
    buffer.header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    buffer.queued = true;
    output.fedFrames.fetch_add(frames, std::memory_order_release);
    waveOutWrite(output.device, &buffer.header, sizeof buffer.header);
    return true;
}

// Under the lock: finished buffers are filled again; once the stream's last frames have been
// played, the end is told.
void serviceDevice() {
    bool anyQueued = false;
    for (DeviceBuffer& buffer : output.buffers) {
        if (buffer.queued && (buffer.header.dwFlags & WHDR_DONE)) buffer.queued = false;
        if (!buffer.queued) fillBuffer(buffer);
        anyQueued = anyQueued || buffer.queued;
    }
    if (output.sounding && output.ended && !anyQueued) streamPlayedToEnd(output.sounding);
}

void feed() {
    while (!output.stopping.load()) {
        WaitForSingleObject(output.bufferDone, 20);
        std::lock_guard<std::mutex> guard(output.lock);
        serviceDevice();
    }
}

// Under the lock: drops what the device holds and starts its count again.
void resetDevice() {
    waveOutReset(output.device);
    for (DeviceBuffer& buffer : output.buffers)
        buffer.queued = false;
    output.fedFrames.store(0, std::memory_order_release);
    output.lastCount = -1;
    output.lastEstimate = 0;
    output.countMoving = false;
}

} // namespace

bool outputOpen() {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = kSoundMixRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = kBytesPerFrame;
    format.nAvgBytesPerSec = kSoundMixRate * kBytesPerFrame;
    output.bufferDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!output.bufferDone) return false;
    if (waveOutOpen(&output.device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(output.bufferDone), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        output.device = nullptr;
        CloseHandle(output.bufferDone);
        output.bufferDone = nullptr;
        return false;
    }
    for (DeviceBuffer& buffer : output.buffers) {
        buffer = DeviceBuffer{};
        buffer.header.lpData = reinterpret_cast<LPSTR>(buffer.samples);
        buffer.header.dwBufferLength = sizeof buffer.samples;
        waveOutPrepareHeader(output.device, &buffer.header, sizeof buffer.header);
    }
    output.sounding = nullptr;
    output.stopping = false;
    output.feeder = std::thread(feed);
    return true;
}

void outputClose() {
    if (!output.device) return;
    output.stopping = true;
    SetEvent(output.bufferDone);
    output.feeder.join();
    resetDevice();
    for (DeviceBuffer& buffer : output.buffers)
        waveOutUnprepareHeader(output.device, &buffer.header, sizeof buffer.header);
    waveOutClose(output.device);
    output.device = nullptr;
    output.sounding = nullptr;
    CloseHandle(output.bufferDone);
    output.bufferDone = nullptr;
}

void outputTake(MusicStream*, int64_t) {}

void outputSound(MusicStream* stream, int64_t, bool) {
    resetDevice();
    output.sounding = stream;
    output.ended = false;
    // The feeder fills the device once the core has finished starting the stream (it holds the
    // lock until then): what it feeds from here on is what the listener hears.
    SetEvent(output.bufferDone);
}

void outputSilence() {
    resetDevice();
    output.sounding = nullptr;
}

int64_t outputHeardFrames() {
    if (!output.device) return 0;
    const int64_t count = devicePlayed();
    const int64_t now = monotonicNanos();
    if (count != output.lastCount) {
        // Nothing is carried on before the device has shown that it plays.
        output.countMoving = output.lastCount >= 0;
        output.lastCount = count;
        output.countChanged = now;
    }
    int64_t estimate = count;
    if (output.countMoving) {
        const int64_t elapsed = std::clamp<int64_t>(now - output.countChanged, 0, kStepBridgeNanos);
        estimate += elapsed * kSoundMixRate / 1'000'000'000;
    }
    // Never past what the device was given, never backwards.
    estimate =
        std::max(std::min(estimate, output.fedFrames.load(std::memory_order_acquire)), output.lastEstimate);
    output.lastEstimate = estimate;
    return estimate;
}

void outputLock() {
    output.lock.lock();
}

void outputUnlock() {
    output.lock.unlock();
}
