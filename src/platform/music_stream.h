// Our sound layer: one MP3 stream decoded from memory and played through the SDL audio device.
#pragma once

#include <cstdint>

// Codes of the last failure (soundError). The numbering is fixed: the music's error texts are
// looked up by number. Codes this layer never raises keep their places so the table stays whole.
enum SoundError : int32_t {
    SOUND_ERR_NONE = 0,
    SOUND_ERR_BUSY = 1,          // soundInit while already initialised
    SOUND_ERR_UNINITIALIZED = 2, // playing before soundInit
    SOUND_ERR_INIT = 3,          // the output device would not open
    SOUND_ERR_ALLOCATED = 4,
    SOUND_ERR_PLAY = 5,
    SOUND_ERR_OUTPUT_FORMAT = 6,
    SOUND_ERR_COOPERATIVE_LEVEL = 7,
    SOUND_ERR_CREATE_BUFFER = 8,
    SOUND_ERR_FILE_NOT_FOUND = 9,
    SOUND_ERR_FILE_FORMAT = 10, // no MPEG audio in the data
    SOUND_ERR_FILE_BAD = 11,    // MPEG audio that cannot be indexed or decoded
    SOUND_ERR_MEMORY = 12,
    SOUND_ERR_VERSION = 13,
    SOUND_ERR_INVALID_PARAM = 14,
    SOUND_ERR_NO_EAX = 15,
    SOUND_ERR_CHANNEL_ALLOC = 16,
    SOUND_ERR_RECORD = 17,
    SOUND_ERR_MEDIAPLAYER = 18,
};

// Output format: every stream is decoded to 16-bit stereo at this rate.
inline constexpr int32_t kSoundMixRate = 44100;

// The layer's interface level; callers written against an older one check it at start-up.
float soundVersion();
// Code of the most recent failure, SOUND_ERR_NONE after a success.
int32_t soundError();

// Opens the default output device (SDL's "dummy" driver on machines without sound).
bool soundInit();
// Stops output and closes the device. Open streams stay valid but no longer play.
void soundClose();

struct MusicStream;

// Called on the audio thread. For the end of a stream that does not loop, data is null and
// length 0. The return value is ignored.
using StreamCallback = bool (*)(MusicStream* stream, void* data, int32_t length, void* user);

// Indexes the MP3 in memory for exact positions and seeks. The memory is read, never copied or
// freed, and must outlive the stream. Null on failure (soundError tells why).
MusicStream* streamOpenMemory(const uint8_t* data, int32_t length, bool loop);
// The end notification of a stream that does not loop: raised once, when the device has played
// the last sample. Looping streams wrap to their start instead and raise nothing.
void streamSetEndCallback(MusicStream* stream, StreamCallback callback, void* user);
// Makes the stream the one the device plays, from its current position. Returns the channel
// (there is one) or -1.
int32_t streamPlay(MusicStream* stream, bool paused);
// A paused channel sends silence and its position stands still.
bool soundSetPaused(int32_t channel, bool paused);
void streamClose(MusicStream* stream);

// Milliseconds of the stream the listener has heard; 0 for no stream. It follows the samples
// the device has consumed and, between device callbacks, the monotonic clock, so that it moves
// evenly and never backwards while playing (a seek or a loop moves it on purpose).
int32_t streamGetTime(const MusicStream* stream);
// Moves the stream to the sample at ms (clamped to the stream); the position reads it at once.
bool streamSetTime(MusicStream* stream, int32_t ms);
// Length of the stream's audio in milliseconds, without the encoder's delay and padding.
int32_t streamGetLengthMs(const MusicStream* stream);

// Diagnostics: records the next frames the playing stream sends to the device (interleaved
// left/right) into destination, which must hold 2 × frames samples. Silence from a paused or
// finished stream is not recorded.
void soundCaptureOutput(int16_t* destination, int32_t frames);
// How many frames the capture has recorded so far.
int32_t soundCapturedFrames();
