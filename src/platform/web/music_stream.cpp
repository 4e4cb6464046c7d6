// The sound layer in a browser: the MP3 decoded with libmpg123 into one Web Audio buffer, played
// from a frame by a source node; the heard position is read from the audio context's clock.
#include "platform/music_stream.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/mp3_decoder.h"
#include "platform/web/page.h"

struct MusicStream {
    Mp3Decoder decoder;
    int64_t frame = 0;     // the position while the stream is not sounding
    bool buffered = false; // the page's audio buffer holds the whole stream
    bool endRaised = false;
    StreamCallback endCallback = nullptr;
    void* endUser = nullptr;
};

namespace {

constexpr float kSoundVersion = 3.74f;
// The single channel a stream plays on.
constexpr int32_t kChannel = 0;
// Decoded a piece at a time into the page's buffer, so that the program's memory holds only this.
constexpr int32_t kDecodeChunkFrames = 32768;
int16_t decodeChunk[2 * kDecodeChunkFrames];

struct SoundOutput {
    bool open = false;
    MusicStream* playing = nullptr;
    bool paused = false;
    bool sounding = false; // a source node plays the stream from `frame`
};

SoundOutput output;
int32_t lastError = SOUND_ERR_NONE;

bool fail(int32_t code) {
    lastError = code;
    return false;
}

// The whole stream into the page's audio buffer, then back to its start for streamRead.
void bufferStream(MusicStream& stream) {
    Mp3Decoder& decoder = stream.decoder;
    webAudioCreate(static_cast<int32_t>(decoder.lengthFrames), kSoundMixRate);
    int64_t at = 0;
    while (at < decoder.lengthFrames) {
        const auto wanted =
            static_cast<int32_t>(std::min<int64_t>(kDecodeChunkFrames, decoder.lengthFrames - at));
        const int32_t got = decodeMp3(decoder, decodeChunk, wanted);
        if (got <= 0) break;
        webAudioFill(decodeChunk, got, static_cast<int32_t>(at));
        at += got;
        // A looping decoder wraps at the end; the buffer is one pass.
        if (got < wanted) break;
    }
    seekMp3(decoder, 0);
    stream.buffered = true;
}

int64_t heardFrame(const MusicStream& stream) {
    if (output.playing != &stream || !output.sounding) return stream.frame;
    const Mp3Decoder& decoder = stream.decoder;
    const int64_t frame = stream.frame + webAudioElapsedFrames();
    if (frame < decoder.lengthFrames) return frame;
    return decoder.loop ? frame % decoder.lengthFrames : decoder.lengthFrames;
}

void startSounding(MusicStream& stream) {
    output.sounding = false;
    if (!stream.buffered) return;
    if (!stream.decoder.loop && stream.frame >= stream.decoder.lengthFrames) return;
    webAudioStart(static_cast<int32_t>(stream.frame), stream.decoder.loop ? 1 : 0);
    output.sounding = true;
}

void stopSounding(MusicStream& stream) {
    stream.frame = heardFrame(stream);
    webAudioStop();
    output.sounding = false;
}

} // namespace

// The source node has played to the end of a stream that does not loop.
extern "C" EMSCRIPTEN_KEEPALIVE void webMusicEnded() {
    MusicStream* stream = output.playing;
    if (!stream || stream->decoder.loop) return;
    stream->frame = stream->decoder.lengthFrames;
    output.sounding = false;
    if (stream->endRaised) return;
    stream->endRaised = true;
    if (stream->endCallback) stream->endCallback(stream, nullptr, 0, stream->endUser);
}

float soundVersion() {
    return kSoundVersion;
}

int32_t soundError() {
    return lastError;
}

// The page makes the audio context in Run's click; without it the browser would not play.
bool soundInit() {
    if (output.open) return fail(SOUND_ERR_BUSY);
    if (!webAudioReady()) return fail(SOUND_ERR_INIT);
    output = SoundOutput{};
    output.open = true;
    lastError = SOUND_ERR_NONE;
    return true;
}

void soundClose() {
    if (!output.open) return;
    if (output.playing) stopSounding(*output.playing);
    webAudioClose();
    output = SoundOutput{};
}

MusicStream* streamOpenMemory(const uint8_t* data, int32_t length, bool loop) {
    MusicStream* stream = new MusicStream;
    int32_t code = SOUND_ERR_NONE;
    if (!openMp3(stream->decoder, data, length, loop, &code)) {
        delete stream;
        fail(code);
        return nullptr;
    }
    // Without the page's audio (a stream opened only to be read) nothing is buffered.
    if (output.open) bufferStream(*stream);
    lastError = SOUND_ERR_NONE;
    return stream;
}

void streamSetEndCallback(MusicStream* stream, StreamCallback callback, void* user) {
    if (!stream) return;
    stream->endCallback = callback;
    stream->endUser = user;
}

int32_t streamPlay(MusicStream* stream, bool paused) {
    if (!output.open) {
        fail(SOUND_ERR_UNINITIALIZED);
        return -1;
    }
    if (!stream) {
        fail(SOUND_ERR_INVALID_PARAM);
        return -1;
    }
    if (output.playing) stopSounding(*output.playing);
    output.playing = stream;
    output.paused = paused;
    if (!paused) startSounding(*stream);
    lastError = SOUND_ERR_NONE;
    return kChannel;
}

bool soundSetPaused(int32_t channel, bool paused) {
    if (!output.open) return fail(SOUND_ERR_UNINITIALIZED);
    if (channel != kChannel) return fail(SOUND_ERR_INVALID_PARAM);
    if (output.playing && paused && !output.paused) stopSounding(*output.playing);
    if (output.playing && !paused && output.paused) startSounding(*output.playing);
    output.paused = paused;
    return true;
}

void streamClose(MusicStream* stream) {
    if (!stream) return;
    if (output.playing == stream) {
        stopSounding(*stream);
        output.playing = nullptr;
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
    const int64_t reached = seekMp3(stream->decoder, ms);
    if (reached < 0) return fail(SOUND_ERR_FILE_BAD);
    const bool sounding = output.playing == stream && output.sounding;
    if (sounding) webAudioStop();
    stream->frame = reached;
    stream->endRaised = false;
    if (sounding || (output.playing == stream && !output.paused)) startSounding(*stream);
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
