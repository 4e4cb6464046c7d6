// The MP3 decoding under the sound stream core (music_stream.cpp): libmpg123 on memory,
// gapless, 16-bit stereo at the mix rate, indexed for exact seeks. Private to the platform folder.
#pragma once

#include <mpg123.h>

#include <atomic>
#include <cstdint>

#include "platform/music_stream.h"

struct Mp3Decoder {
    mpg123_handle* handle = nullptr;
    // The MP3 in memory and the decoder's read offset in it.
    const uint8_t* data = nullptr;
    int64_t size = 0;
    int64_t readOffset = 0;
    bool loop = false;
    int64_t lengthFrames = 0; // gapless length, > 0
    // The data is damaged: fewer MPEG frames than its info frame promises, or a decoding error
    // that ended it. Set on the audio thread too; read after the stream has ended.
    std::atomic<bool> damaged{false};
    int64_t decodedFrame = 0; // stream frame the decoder delivers next
    bool endReached = false;  // a stream that does not loop has been decoded to its end
};

// Opens the MP3 in memory for decoding; the memory must outlive the decoder. On failure returns
// false with the sound error code in *error and leaves nothing to close.
bool openMp3(Mp3Decoder& decoder, const uint8_t* data, int32_t length, bool loop, int32_t* error);
void closeMp3(Mp3Decoder& decoder);

// Decodes up to `frames` frames (interleaved left/right), wrapping a looping stream to its start.
// Returns how many frames were written; fewer means the stream has ended.
int32_t decodeMp3(Mp3Decoder& decoder, int16_t* out, int32_t frames);

// Moves the decoder to the given frame (clamped to the stream). Returns the frame reached, or -1
// when the decoder cannot seek there.
int64_t seekMp3(Mp3Decoder& decoder, int64_t frame);
