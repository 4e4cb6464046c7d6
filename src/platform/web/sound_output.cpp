// The sound output in a browser: the page holds the whole stream in one Web Audio buffer and
// plays it from a frame with a source node; the listener's position is the audio context's clock,
// which follows the sound card. Single-threaded: the lock is nothing.
#include "platform/sound_output.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/music_stream.h"
#include "platform/web/page.h"

namespace {
// Decoded a piece at a time into the page's buffer, so that the program's memory holds only this.
constexpr int32_t kDecodeChunkFrames = 32768;
int16_t decodeChunk[2 * kDecodeChunkFrames];

MusicStream* sounding = nullptr;
} // namespace

// The page's source node has played to the end of a stream that does not loop.
extern "C" EMSCRIPTEN_KEEPALIVE void webMusicEnded() {
    if (sounding) streamPlayedToEnd(sounding);
}

// The page makes the audio context in Run's click; without it the browser would not play.
bool outputOpen() {
    return webAudioReady() != 0;
}

void outputClose() {
    sounding = nullptr;
    webAudioClose();
}

void outputTake(MusicStream* stream, int64_t lengthFrames) {
    webAudioCreate(static_cast<int32_t>(lengthFrames), kSoundMixRate);
    int64_t at = 0;
    while (at < lengthFrames) {
        const auto wanted = static_cast<int32_t>(std::min<int64_t>(kDecodeChunkFrames, lengthFrames - at));
        const int32_t got = streamFeed(stream, decodeChunk, wanted);
        if (got <= 0) break;
        webAudioFill(decodeChunk, got, static_cast<int32_t>(at));
        at += got;
        if (got < wanted) break;
    }
}

void outputSound(MusicStream* stream, int64_t from, bool loop) {
    sounding = stream;
    webAudioStart(static_cast<int32_t>(from), loop ? 1 : 0);
}

void outputSilence() {
    sounding = nullptr;
    webAudioStop();
}

int64_t outputHeardFrames() {
    return webAudioElapsedFrames();
}

void outputLock() {}

void outputUnlock() {}
