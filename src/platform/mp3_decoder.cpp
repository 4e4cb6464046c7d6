// MP3 decoding from memory with libmpg123: opening with the damage checks, decoding and exact seeks.
#include "platform/mp3_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kBytesPerFrame = 2 * sizeof(int16_t);
// No MPEG audio frame is shorter: a layer I frame at 32 kbit/s and 48 kHz has 32 bytes.
constexpr int64_t kSmallestFrameBytes = 24;
// How far past the ID3v2 tags an info frame is looked for: well beyond the junk the decoder skips
// while it looks for a first frame.
constexpr int64_t kInfoFrameSearchBytes = 256 * 1024;

ssize_t readMemory(void* handle, void* buffer, size_t bytes) {
    Mp3Decoder& decoder = *static_cast<Mp3Decoder*>(handle);
    const size_t count = std::min<size_t>(bytes, static_cast<size_t>(decoder.size - decoder.readOffset));
    std::memcpy(buffer, decoder.data + decoder.readOffset, count);
    decoder.readOffset += static_cast<int64_t>(count);
    return static_cast<ssize_t>(count);
}

off_t seekMemory(void* handle, off_t offset, int whence) {
    Mp3Decoder& decoder = *static_cast<Mp3Decoder*>(handle);
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? decoder.readOffset : decoder.size;
    const int64_t target = base + offset;
    if (target < 0 || target > decoder.size) return -1;
    decoder.readOffset = target;
    return static_cast<off_t>(target);
}

// The frame count an info frame at the head of the data claims, read by a decoder that keeps the
// data's own rate. The stream's decoder resamples to the mix rate, and libmpg123 then converts a
// claimed count into output samples one frame at a time while it opens: a count of 2^32 - 1 in an
// 8 kHz stream kept it busy for most of a minute. Asked at the native rate the answer is at once.
// 0 when there is no info frame or no MPEG audio.
int64_t claimedFrameCount(Mp3Decoder& decoder) {
    int error = MPG123_OK;
    mpg123_handle* probe = mpg123_new(nullptr, &error);
    if (!probe) return 0;
    mpg123_param(probe, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_replace_reader_handle(probe, readMemory, seekMemory, nullptr);
    decoder.readOffset = 0;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    int64_t claimed = 0;
    if (mpg123_open_handle(probe, &decoder) == MPG123_OK &&
        mpg123_getformat(probe, &rate, &channels, &encoding) == MPG123_OK)
        claimed = mpg123_framelength(probe);
    mpg123_delete(probe);
    decoder.readOffset = 0;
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

bool openMp3(Mp3Decoder& decoder, const uint8_t* data, int32_t length, bool loop, int32_t* error) {
    if (!data || length <= 0) {
        *error = SOUND_ERR_INVALID_PARAM;
        return false;
    }
    static const int libraryReady = mpg123_init();
    if (libraryReady != MPG123_OK) {
        *error = SOUND_ERR_INIT;
        return false;
    }
    decoder.data = data;
    decoder.size = length;
    decoder.loop = loop;

    int status = MPG123_OK;
    decoder.handle = mpg123_new(nullptr, &status);
    if (!decoder.handle) {
        *error = SOUND_ERR_MEMORY;
        return false;
    }
    mpg123_handle* handle = decoder.handle;
    // An info frame that promises more frames than the data could hold even at the smallest frame
    // size is not believed: such a header only sends the decoder's gapless bookkeeping after
    // frames that do not exist. The stream opens as plain frames, and is damaged.
    long flags = MPG123_GAPLESS | MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_NO_FRANKENSTEIN;
    const int64_t claimed = std::max(claimedFrameCount(decoder), writtenFrameCount(data, length));
    if (claimed > decoder.size / kSmallestFrameBytes + 1) {
        decoder.damaged = true;
        flags |= MPG123_IGNORE_INFOFRAME;
    }
    // Gapless: position 0 is the first real sample after the encoder's delay. The growing
    // index keeps every frame, so that seeks land on the exact sample.
    mpg123_param(handle, MPG123_ADD_FLAGS, flags, 0.0);
    mpg123_param(handle, MPG123_INDEX_SIZE, -1000, 0.0);
    mpg123_format_none(handle);
    mpg123_format(handle, kSoundMixRate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_replace_reader_handle(handle, readMemory, seekMemory, nullptr);

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    int32_t code = SOUND_ERR_NONE;
    const bool opened = mpg123_open_handle(handle, &decoder) == MPG123_OK &&
                        mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK;
    if (!opened) {
        code = SOUND_ERR_FILE_FORMAT;
    } else {
        // Before the scan the frame count is the info frame's word; after it, what the data holds.
        // An encoder may or may not count the info frame itself, hence the one frame of slack.
        const off_t promised = mpg123_framelength(handle);
        if (mpg123_scan(handle) != MPG123_OK || (decoder.lengthFrames = mpg123_length(handle)) <= 0) {
            code = SOUND_ERR_FILE_BAD;
        } else if (promised > 0 && mpg123_framelength(handle) < promised - 1) {
            decoder.damaged = true;
        }
    }
    if (code != SOUND_ERR_NONE) {
        mpg123_delete(handle);
        decoder.handle = nullptr;
        *error = code;
        return false;
    }
    return true;
}

void closeMp3(Mp3Decoder& decoder) {
    mpg123_delete(decoder.handle);
    decoder.handle = nullptr;
}

int32_t decodeMp3(Mp3Decoder& decoder, int16_t* out, int32_t frames) {
    int32_t written = 0;
    bool rewoundWithoutData = false;
    while (written < frames) {
        size_t bytes = 0;
        const int result = mpg123_read(decoder.handle, out + 2 * written,
                                       static_cast<size_t>(frames - written) * kBytesPerFrame, &bytes);
        const int32_t got = static_cast<int32_t>(bytes / kBytesPerFrame);
        written += got;
        decoder.decodedFrame += got;
        if (got > 0) rewoundWithoutData = false;
        if ((result == MPG123_OK && got > 0) || result == MPG123_NEW_FORMAT) continue;
        // The end of the data, or data the decoder cannot go on with.
        if (result != MPG123_DONE && result != MPG123_OK)
            decoder.damaged.store(true, std::memory_order_relaxed);
        if (!decoder.loop || rewoundWithoutData) {
            decoder.endReached = true;
            break;
        }
        mpg123_seek(decoder.handle, 0, SEEK_SET);
        decoder.decodedFrame = 0;
        rewoundWithoutData = true;
    }
    if (!decoder.loop && decoder.decodedFrame >= decoder.lengthFrames) decoder.endReached = true;
    return written;
}

int64_t seekMp3(Mp3Decoder& decoder, int64_t frame) {
    frame = std::clamp<int64_t>(frame, 0, decoder.lengthFrames);
    const off_t reached = mpg123_seek(decoder.handle, static_cast<off_t>(frame), SEEK_SET);
    if (reached < 0) return -1;
    decoder.decodedFrame = reached;
    decoder.endReached = !decoder.loop && reached >= decoder.lengthFrames;
    return reached;
}
