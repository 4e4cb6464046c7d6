// The sound layer: MP3 decoding from memory with libmpg123, output and the heard position on SDL audio.
#include "platform/music_stream.h"

#include <SDL2/SDL.h>
#include <mpg123.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

struct MusicStream {
    mpg123_handle* decoder = nullptr;
    // The MP3 in memory and the decoder's read offset in it.
    const uint8_t* data = nullptr;
    int64_t size = 0;
    int64_t readOffset = 0;
    bool loop = false;
    int64_t lengthFrames = 0; // gapless length, > 0
    // The data is damaged: fewer MPEG frames than its info frame promises, or a decoding error
    // that ended it. Set on the audio thread too; read after the stream has ended.
    std::atomic<bool> damaged{false};

    // Decoder side, touched by the audio thread or under the device lock.
    int64_t decodedFrame = 0; // stream frame the decoder delivers next
    bool endReached = false;  // the last frame has gone to the device
    bool endRaised = false;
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
// No MPEG audio frame is shorter: a layer I frame at 32 kbit/s and 48 kHz has 32 bytes.
constexpr int64_t kSmallestFrameBytes = 24;
// How far past the ID3v2 tags an info frame is looked for: well beyond the junk the decoder skips
// while it looks for a first frame.
constexpr int64_t kInfoFrameSearchBytes = 256 * 1024;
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
    if (frame >= stream.lengthFrames) frame = stream.loop ? frame % stream.lengthFrames : stream.lengthFrames;
    return frame;
}

ssize_t readMemory(void* handle, void* buffer, size_t bytes) {
    MusicStream& stream = *static_cast<MusicStream*>(handle);
    const size_t count = std::min<size_t>(bytes, static_cast<size_t>(stream.size - stream.readOffset));
    std::memcpy(buffer, stream.data + stream.readOffset, count);
    stream.readOffset += static_cast<int64_t>(count);
    return static_cast<ssize_t>(count);
}

off_t seekMemory(void* handle, off_t offset, int whence) {
    MusicStream& stream = *static_cast<MusicStream*>(handle);
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? stream.readOffset : stream.size;
    const int64_t target = base + offset;
    if (target < 0 || target > stream.size) return -1;
    stream.readOffset = target;
    return static_cast<off_t>(target);
}

// Decodes up to `frames` frames, wrapping a looping stream to its start. Returns how many
// frames were written; fewer means the stream has ended.
int32_t decodeInto(MusicStream& stream, int16_t* out, int32_t frames) {
    int32_t written = 0;
    bool rewoundWithoutData = false;
    while (written < frames) {
        size_t bytes = 0;
        const int result = mpg123_read(stream.decoder, out + 2 * written,
                                       static_cast<size_t>(frames - written) * kBytesPerFrame, &bytes);
        const int32_t got = static_cast<int32_t>(bytes / kBytesPerFrame);
        written += got;
        stream.decodedFrame += got;
        if (got > 0) rewoundWithoutData = false;
        if ((result == MPG123_OK && got > 0) || result == MPG123_NEW_FORMAT) continue;
        // The end of the data, or data the decoder cannot go on with.
        if (result != MPG123_DONE && result != MPG123_OK)
            stream.damaged.store(true, std::memory_order_relaxed);
        if (!stream.loop || rewoundWithoutData) {
            stream.endReached = true;
            break;
        }
        mpg123_seek(stream.decoder, 0, SEEK_SET);
        stream.decodedFrame = 0;
        rewoundWithoutData = true;
    }
    if (!stream.loop && stream.decodedFrame >= stream.lengthFrames) stream.endReached = true;
    return written;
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
    if (stream->endReached) {
        publishAnchor(*stream, stream->lengthFrames, now, 0);
        if (!stream->endRaised) {
            stream->endRaised = true;
            if (stream->endCallback) stream->endCallback(stream, nullptr, 0, stream->endUser);
        }
        return;
    }
    const int64_t start = stream->decodedFrame;
    const int32_t written = decodeInto(*stream, out, frames);
    publishAnchor(*stream, start, now, written);
    capture(out, written);
}

// The frame count an info frame at the head of the data claims, read by a decoder that keeps the
// data's own rate. The stream's decoder resamples to the mix rate, and libmpg123 then converts a
// claimed count into output samples one frame at a time while it opens: a count of 2^32 - 1 in an
// 8 kHz stream kept it busy for most of a minute. Asked at the native rate the answer is at once.
// 0 when there is no info frame or no MPEG audio.
int64_t claimedFrameCount(MusicStream& stream) {
    int error = MPG123_OK;
    mpg123_handle* probe = mpg123_new(nullptr, &error);
    if (!probe) return 0;
    mpg123_param(probe, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_replace_reader_handle(probe, readMemory, seekMemory, nullptr);
    stream.readOffset = 0;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    int64_t claimed = 0;
    if (mpg123_open_handle(probe, &stream) == MPG123_OK &&
        mpg123_getformat(probe, &rate, &channels, &encoding) == MPG123_OK)
        claimed = mpg123_framelength(probe);
    mpg123_delete(probe);
    stream.readOffset = 0;
    return claimed;
}

uint32_t bigEndianWord(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// The frame count an info frame claims, read from the bytes themselves: "Xing" or "Info" after the
// side information of an MPEG layer III frame header, then a flags word and, with flag 1, the
// count. The probe above has no answer when no decodable frame follows the info frame, yet the
// resampling decoder takes in the claim before it finds that out. Every header in the first
// kInfoFrameSearchBytes after the ID3v2 tags counts, so that junk before the first frame hides
// nothing; the largest claim is returned, 0 when there is none.
int64_t writtenFrameCount(const uint8_t* data, int64_t size) {
    int64_t start = 0;
    while (start + 10 <= size && std::memcmp(data + start, "ID3", 3) == 0) {
        const uint8_t* tag = data + start;
        const int64_t body = int64_t{tag[6] & 0x7F} << 21 | int64_t{tag[7] & 0x7F} << 14 |
                             int64_t{tag[8] & 0x7F} << 7 | (tag[9] & 0x7F);
        start += 10 + body + ((tag[5] & 0x10) ? 10 : 0);
    }
    int64_t claimed = 0;
    const int64_t end = std::min(size, start + kInfoFrameSearchBytes);
    for (int64_t at = start; at + 4 <= end; ++at) {
        const uint8_t* header = data + at;
        const int version = (header[1] >> 3) & 3; // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
        const int layer = (header[1] >> 1) & 3;   // 1: layer III
        if (header[0] != 0xFF || (header[1] & 0xE0) != 0xE0 || version == 1 || layer != 1 ||
            (header[2] >> 4) == 15 || ((header[2] >> 2) & 3) == 3)
            continue;
        const bool mono = (header[3] >> 6) == 3;
        const int64_t sideInfo = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
        // Encoders write the tag without a checksum; a header that announces one moves it on.
        for (const int64_t checksum : {0, 2}) {
            const int64_t tag = at + 4 + sideInfo + checksum;
            if (tag + 12 > size) continue;
            if (std::memcmp(data + tag, "Xing", 4) != 0 && std::memcmp(data + tag, "Info", 4) != 0) continue;
            if (bigEndianWord(data + tag + 4) & 1)
                claimed = std::max<int64_t>(claimed, bigEndianWord(data + tag + 8));
        }
    }
    return claimed;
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
    if (!data || length <= 0) {
        fail(SOUND_ERR_INVALID_PARAM);
        return nullptr;
    }
    static const int libraryReady = mpg123_init();
    if (libraryReady != MPG123_OK) {
        fail(SOUND_ERR_INIT);
        return nullptr;
    }
    MusicStream* stream = new MusicStream;
    stream->data = data;
    stream->size = length;
    stream->loop = loop;

    int error = MPG123_OK;
    stream->decoder = mpg123_new(nullptr, &error);
    if (!stream->decoder) {
        delete stream;
        fail(SOUND_ERR_MEMORY);
        return nullptr;
    }
    mpg123_handle* decoder = stream->decoder;
    // An info frame that promises more frames than the data could hold even at the smallest frame
    // size is not believed: such a header only sends the decoder's gapless bookkeeping after
    // frames that do not exist. The stream opens as plain frames, and is damaged.
    long flags = MPG123_GAPLESS | MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_NO_FRANKENSTEIN;
    const int64_t claimed = std::max(claimedFrameCount(*stream), writtenFrameCount(data, length));
    if (claimed > stream->size / kSmallestFrameBytes + 1) {
        stream->damaged = true;
        flags |= MPG123_IGNORE_INFOFRAME;
    }
    // Gapless: position 0 is the first real sample after the encoder's delay. The growing
    // index keeps every frame, so that seeks land on the exact sample.
    mpg123_param(decoder, MPG123_ADD_FLAGS, flags, 0.0);
    mpg123_param(decoder, MPG123_INDEX_SIZE, -1000, 0.0);
    mpg123_format_none(decoder);
    mpg123_format(decoder, kSoundMixRate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_replace_reader_handle(decoder, readMemory, seekMemory, nullptr);

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    int32_t code = SOUND_ERR_NONE;
    const bool opened = mpg123_open_handle(decoder, stream) == MPG123_OK &&
                        mpg123_getformat(decoder, &rate, &channels, &encoding) == MPG123_OK;
    if (!opened) {
        code = SOUND_ERR_FILE_FORMAT;
    } else {
        // Before the scan the frame count is the info frame's word; after it, what the data holds.
        // An encoder may or may not count the info frame itself, hence the one frame of slack.
        const off_t promised = mpg123_framelength(decoder);
        if (mpg123_scan(decoder) != MPG123_OK || (stream->lengthFrames = mpg123_length(decoder)) <= 0) {
            code = SOUND_ERR_FILE_BAD;
        } else if (promised > 0 && mpg123_framelength(decoder) < promised - 1) {
            stream->damaged = true;
        }
    }
    if (code != SOUND_ERR_NONE) {
        mpg123_delete(decoder);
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
    publishAnchor(*stream, stream->decodedFrame, monotonicNanos(), 0);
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
    mpg123_delete(stream->decoder);
    delete stream;
}

int32_t streamGetTime(const MusicStream* stream) {
    if (!stream) return 0;
    return static_cast<int32_t>(heardFrame(*stream) * 1000 / kSoundMixRate);
}

bool streamSetTime(MusicStream* stream, int32_t ms) {
    if (!stream) return fail(SOUND_ERR_INVALID_PARAM);
    // The first frame at or after ms, so that the position reads ms back.
    const int64_t frame =
        std::clamp<int64_t>((int64_t{ms} * kSoundMixRate + 999) / 1000, 0, stream->lengthFrames);
    DeviceLock lock;
    const off_t reached = mpg123_seek(stream->decoder, static_cast<off_t>(frame), SEEK_SET);
    if (reached < 0) return fail(SOUND_ERR_FILE_BAD);
    stream->decodedFrame = reached;
    stream->endReached = !stream->loop && reached >= stream->lengthFrames;
    stream->endRaised = false;
    // No advance until the device has taken the first buffer from the new place.
    publishAnchor(*stream, reached, monotonicNanos(), 0);
    return true;
}

int32_t streamGetLengthMs(const MusicStream* stream) {
    return stream ? static_cast<int32_t>(stream->lengthFrames * 1000 / kSoundMixRate) : 0;
}

int64_t streamGetLengthFrames(const MusicStream* stream) {
    return stream ? stream->lengthFrames : 0;
}

bool streamIsDamaged(const MusicStream* stream) {
    return stream && stream->damaged.load(std::memory_order_relaxed);
}

int32_t streamRead(MusicStream* stream, int16_t* out, int32_t frames) {
    if (!stream || !out || frames <= 0) return 0;
    if (stream->endReached) return 0;
    return decodeInto(*stream, out, frames);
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
