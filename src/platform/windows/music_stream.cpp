// The sound layer on waveOut: the MP3 decoded on a feeder thread into a few device buffers, and
// the heard position read from the device's own sample count.
#include "platform/music_stream.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/mp3_decoder.h"
#include "platform/windows/win32.h"

#include <mmsystem.h>

struct MusicStream {
    // Touched by the feeder thread or under the device lock.
    Mp3Decoder decoder;
    bool endRaised = false; // the end notification has gone out
    StreamCallback endCallback = nullptr;
    void* endUser = nullptr;
    // Where the listener stands when the device has nothing of this stream: before the first
    // buffer after a play or a seek, while paused, after the end.
    int64_t restingFrame = 0;
};

namespace {

constexpr float kSoundVersion = 3.74f;
constexpr int32_t kChannel = 0;
constexpr int kBytesPerFrame = 2 * sizeof(int16_t);
// Four buffers of 2048 frames (46 ms each): the device always has one to play while the feeder
// decodes the next. The clock reads the device's count, so their size does not show.
constexpr int kBufferCount = 4;
constexpr int kBufferFrames = 2048;
// The longest stretch the clock carries on by itself while the device's count stands: beyond
// it the device has stalled, and the clock waits for it.
constexpr int64_t kStepBridgeNanos = 100'000'000;

// What one buffer holds: the stream frame it starts at and, in the device's count of frames
// played since the last reset, where it starts. The mapping stays valid after the device has
// played the buffer, until the buffer is filled again or the device is reset.
struct QueuedBuffer {
    WAVEHDR header;
    int16_t samples[2 * kBufferFrames];
    int64_t streamFrame;
    int64_t deviceStart;
    int32_t frames;
    bool queued; // handed to the device and not yet taken back
    bool mapped; // streamFrame and deviceStart hold since the last reset
};

struct SoundOutput {
    HWAVEOUT device = nullptr;
    HANDLE bufferDone = nullptr; // signalled by the device for each finished buffer
    std::thread feeder;
    std::atomic<bool> stopping{false};
    std::recursive_mutex lock; // the device lock: the feeder against the main thread
    QueuedBuffer buffers[kBufferCount];
    int64_t deviceQueued = 0; // samples handed to the device since the last reset
    // The device's count moves in steps (a period of its mixer, 10 ms or more): between steps the
    // clock goes on with the monotonic clock, never backwards, never past what was sent.
    int64_t lastCount = -1;   // the device's count when last read
    int64_t countChanged = 0; // monotonic nanoseconds when it last moved
    int64_t lastEstimate = 0; // the frames played as last answered
    bool countMoving = false; // the count has moved since the last reset or restart
    MusicStream* playing = nullptr;
    bool paused = false;
    // Armed under the device lock; filled by the feeder.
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

// Frames the device has played since its last reset.
int64_t devicePlayed() {
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    if (waveOutGetPosition(output.device, &time, sizeof time) != MMSYSERR_NOERROR) return 0;
    if (time.wType == TIME_BYTES) return time.u.cb / kBytesPerFrame;
    return time.u.sample;
}

int64_t wrapped(const MusicStream& stream, int64_t frame) {
    const Mp3Decoder& decoder = stream.decoder;
    if (frame >= decoder.lengthFrames)
        frame = decoder.loop ? frame % decoder.lengthFrames : decoder.lengthFrames;
    return frame;
}

int64_t monotonicNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Under the device lock: the frames played since the last reset, between the device's steps
// carried on by the monotonic clock.
int64_t estimatedPlayed() {
    const int64_t count = devicePlayed();
    const int64_t now = monotonicNanos();
    if (count != output.lastCount) {
        output.countMoving = output.lastCount >= 0;
        output.lastCount = count;
        output.countChanged = now;
    }
    int64_t estimate = count;
    // Nothing is carried on before the device has shown that it plays.
    if (!output.paused && output.countMoving) {
        const int64_t elapsed = std::clamp<int64_t>(now - output.countChanged, 0, kStepBridgeNanos);
        estimate += elapsed * kSoundMixRate / 1'000'000'000;
    }
    estimate = std::max(std::min(estimate, output.deviceQueued), output.lastEstimate);
    output.lastEstimate = estimate;
    return estimate;
}

// Under the device lock: the stream frame the listener hears now. The device's count lies in
// the latest buffer that started at or before it; past that buffer's end (the device ran dry),
// at its end. Before any buffer, where the stream rests.
int64_t heardFrameLocked(const MusicStream& stream) {
    if (output.playing != &stream || !output.device) return stream.restingFrame;
    const int64_t played = estimatedPlayed();
    const QueuedBuffer* latest = nullptr;
    for (const QueuedBuffer& buffer : output.buffers) {
        if (buffer.mapped && buffer.deviceStart <= played &&
            (!latest || buffer.deviceStart > latest->deviceStart))
            latest = &buffer;
    }
    if (!latest) return stream.restingFrame;
    return wrapped(stream,
                   latest->streamFrame + std::min<int64_t>(played - latest->deviceStart, latest->frames));
}

void capture(const int16_t* samples, int32_t frames) {
    const int32_t count = output.captureCount.load(std::memory_order_relaxed);
    const int32_t take = std::min(frames, output.captureWanted - count);
    if (take <= 0) return;
    std::memcpy(output.captureDestination + 2 * count, samples, static_cast<size_t>(take) * kBytesPerFrame);
    output.captureCount.store(count + take, std::memory_order_release);
}

// Under the device lock: hands a free buffer the next decoded frames. False when the stream
// has no more.
bool fillBuffer(QueuedBuffer& buffer) {
    MusicStream* stream = output.playing;
    if (!stream || stream->decoder.endReached) return false;
    const int64_t start = stream->decoder.decodedFrame;
    const int32_t frames = decodeMp3(stream->decoder, buffer.samples, kBufferFrames);
    if (frames <= 0) return false;
    capture(buffer.samples, frames);
    buffer.streamFrame = start;
    buffer.deviceStart = output.deviceQueued;
    buffer.frames = frames;
    buffer.header.dwBufferLength = static_cast<DWORD>(frames * kBytesPerFrame);
    buffer.header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    buffer.queued = true;
    buffer.mapped = true;
    output.deviceQueued += frames;
    waveOutWrite(output.device, &buffer.header, sizeof buffer.header);
    return true;
}

// Under the device lock: what the finished buffers mean for the stream, and new ones in their
// place. Raises the end of a stream that does not loop once its last sample has been played.
void serviceDevice() {
    MusicStream* stream = output.playing;
    bool anyQueued = false;
    for (QueuedBuffer& buffer : output.buffers) {
        if (buffer.queued && (buffer.header.dwFlags & WHDR_DONE)) buffer.queued = false;
        if (!buffer.queued && !output.paused && !fillBuffer(buffer)) continue;
        anyQueued = anyQueued || buffer.queued;
    }
    if (stream && !anyQueued && stream->decoder.endReached && !stream->endRaised) {
        stream->restingFrame = stream->decoder.lengthFrames;
        stream->endRaised = true;
        if (stream->endCallback) stream->endCallback(stream, nullptr, 0, stream->endUser);
    }
}

void feed() {
    while (!output.stopping.load()) {
        WaitForSingleObject(output.bufferDone, 20);
        std::lock_guard<std::recursive_mutex> guard(output.lock);
        serviceDevice();
    }
}

// Under the device lock: drops what the device holds; the stream stays where the listener was.
void resetDevice() {
    waveOutReset(output.device);
    for (QueuedBuffer& buffer : output.buffers)
        buffer.queued = buffer.mapped = false;
    output.deviceQueued = 0;
    output.lastCount = -1;
    output.lastEstimate = 0;
    output.countMoving = false;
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
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = kSoundMixRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = kBytesPerFrame;
    format.nAvgBytesPerSec = kSoundMixRate * kBytesPerFrame;
    output.bufferDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!output.bufferDone) return fail(SOUND_ERR_INIT);
    if (waveOutOpen(&output.device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(output.bufferDone), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        output.device = nullptr;
        CloseHandle(output.bufferDone);
        output.bufferDone = nullptr;
        return fail(SOUND_ERR_INIT);
    }
    for (QueuedBuffer& buffer : output.buffers) {
        buffer = QueuedBuffer{};
        buffer.header.lpData = reinterpret_cast<LPSTR>(buffer.samples);
        buffer.header.dwBufferLength = sizeof buffer.samples;
        waveOutPrepareHeader(output.device, &buffer.header, sizeof buffer.header);
    }
    output.deviceQueued = 0;
    output.playing = nullptr;
    output.paused = false;
    output.stopping = false;
    output.feeder = std::thread(feed);
    lastError = SOUND_ERR_NONE;
    return true;
}

void soundClose() {
    if (!output.device) return;
    output.stopping = true;
    SetEvent(output.bufferDone);
    output.feeder.join();
    {
        std::lock_guard<std::recursive_mutex> guard(output.lock);
        resetDevice();
        for (QueuedBuffer& buffer : output.buffers)
            waveOutUnprepareHeader(output.device, &buffer.header, sizeof buffer.header);
        waveOutClose(output.device);
        output.device = nullptr;
        output.playing = nullptr;
    }
    CloseHandle(output.bufferDone);
    output.bufferDone = nullptr;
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
    std::lock_guard<std::recursive_mutex> guard(output.lock);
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
    std::lock_guard<std::recursive_mutex> guard(output.lock);
    if (output.playing) output.playing->restingFrame = heardFrameLocked(*output.playing);
    resetDevice();
    output.playing = stream;
    output.paused = paused;
    stream->restingFrame = stream->decoder.decodedFrame;
    if (paused) waveOutPause(output.device);
    serviceDevice();
    lastError = SOUND_ERR_NONE;
    return kChannel;
}

bool soundSetPaused(int32_t channel, bool paused) {
    if (!output.device) return fail(SOUND_ERR_UNINITIALIZED);
    if (channel != kChannel) return fail(SOUND_ERR_INVALID_PARAM);
    std::lock_guard<std::recursive_mutex> guard(output.lock);
    if (paused == output.paused) return true;
    output.paused = paused;
    // The device holds its count while paused, so the heard position stands still with it.
    if (paused) {
        waveOutPause(output.device);
    } else {
        output.lastCount = -1;
        output.countMoving = false;
        serviceDevice();
        waveOutRestart(output.device);
    }
    return true;
}

void streamClose(MusicStream* stream) {
    if (!stream) return;
    {
        std::lock_guard<std::recursive_mutex> guard(output.lock);
        if (output.playing == stream) {
            if (output.device) resetDevice();
            output.playing = nullptr;
        }
    }
    closeMp3(stream->decoder);
    delete stream;
}

int32_t streamGetTime(const MusicStream* stream) {
    if (!stream) return 0;
    std::lock_guard<std::recursive_mutex> guard(output.lock);
    return static_cast<int32_t>(heardFrameLocked(*stream) * 1000 / kSoundMixRate);
}

bool streamSetTime(MusicStream* stream, int32_t ms) {
    if (!stream) return fail(SOUND_ERR_INVALID_PARAM);
    std::lock_guard<std::recursive_mutex> guard(output.lock);
    const bool onDevice = output.playing == stream && output.device;
    // The buffers hold the old place: they go, and the device starts again from the new one.
    if (onDevice) resetDevice();
    const int64_t reached = seekMp3(stream->decoder, ms);
    if (reached < 0) return fail(SOUND_ERR_FILE_BAD);
    stream->endRaised = false;
    stream->restingFrame = reached;
    if (onDevice) {
        if (output.paused) waveOutPause(output.device);
        serviceDevice();
    }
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
    std::lock_guard<std::recursive_mutex> guard(output.lock);
    output.captureDestination = destination;
    output.captureWanted = frames;
    output.captureCount.store(0, std::memory_order_release);
}

int32_t soundCapturedFrames() {
    return output.captureCount.load(std::memory_order_acquire);
}
