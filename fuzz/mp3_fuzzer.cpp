// The sound layer's open, decode and seek against any data, without an output device.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "platform/music_stream.h"

namespace {
// A second of audio per read: enough to cross many frames, little enough to keep runs fast.
constexpr int32_t kChunkFrames = 44100;
int16_t samples[2 * kChunkFrames];
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > INT32_MAX) return 0;
    MusicStream* stream = streamOpenMemory(data, static_cast<int32_t>(size), false);
    if (!stream) return 0;
    const int64_t length = streamGetLengthFrames(stream);
    if (length <= 0) std::abort();
    const int32_t lengthMs = streamGetLengthMs(stream);
    // From the start, from the middle, past the end and back to the start.
    for (const int32_t ms : {0, lengthMs / 2, lengthMs + 1000, 0}) {
        if (!streamSetTime(stream, ms)) continue;
        if (streamGetTime(stream) > lengthMs) std::abort();
        const int32_t got = streamRead(stream, samples, kChunkFrames);
        if (got < 0 || got > kChunkFrames) std::abort();
    }
    streamClose(stream);
    return 0;
}
