// Our sound layer: one MP3 stream decoded from memory and played through the system's sound
// output (SDL's audio device on the desktop, Web Audio in a browser; sound_output.h). Positions,
// seeks, Loop and the end are the same on every system: they are decided in music_stream.cpp.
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

// Opens the system's output device (on the desktop SDL's, whose "dummy" driver serves machines
// without sound; in a browser the page's audio context, made in the viewer's click).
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
// The end notification: raised once when the listener has heard the stream's last sample, which
// for a stream that does not loop is also at once when it is moved to its end (or past) while it
// plays. Looping streams wrap to their start instead and raise nothing (unless their data cannot
// be decoded from the start again). It may come from the device's own thread.
void streamSetEndCallback(MusicStream* stream, StreamCallback callback, void* user);
// Makes the stream the one the device plays, from its current position. Returns the channel
// (there is one) or -1.
int32_t streamPlay(MusicStream* stream, bool paused);
// A paused channel sends silence and its position stands still.
bool soundSetPaused(int32_t channel, bool paused);
void streamClose(MusicStream* stream);

// The frame (sample per channel, at kSoundMixRate) of the stream the listener hears; 0 for no
// stream. It follows what the device reports it has played, so that it moves evenly and never
// backwards while playing (a seek or a loop moves it on purpose); it stays at the end of a stream
// that has played to its end.
int64_t streamGetFrame(const MusicStream* stream);
// Moves the stream to the frame (clamped to the stream); the position reads it at once.
bool streamSetFrame(MusicStream* stream, int64_t frame);
// The same in whole milliseconds: the frame's time rounded down, and the first frame at or after
// ms.
int32_t streamGetTime(const MusicStream* stream);
bool streamSetTime(MusicStream* stream, int32_t ms);
// Length of the stream's audio in milliseconds, without the encoder's delay and padding.
int32_t streamGetLengthMs(const MusicStream* stream);
// Length of the stream's audio in frames (samples per channel).
int64_t streamGetLengthFrames(const MusicStream* stream);

// True when the end notification has gone out and the stream has not been moved since.
bool streamHasEnded(const MusicStream* stream);

// True when the stream's data is damaged: it holds fewer MPEG frames than its info frame
// promises (known at open), or decoding stopped on an error (known once it has been reached).
bool streamIsDamaged(const MusicStream* stream);

// Decodes the next frames from the stream's position into out (interleaved left/right, 2 x frames
// samples) without a device, for work that is not played: captures and checks. Returns the frames
// written; fewer than asked means the stream has ended. Not for a stream the device is playing.
int32_t streamRead(MusicStream* stream, int16_t* out, int32_t frames);

// Diagnostics: records the next frames the playing stream hands to the device (interleaved
// left/right) into destination, which must hold 2 × frames samples and live until the capture
// is full or soundClose ends it. Silence from a paused or finished stream is not recorded.
void soundCaptureOutput(int16_t* destination, int32_t frames);
// How many frames the capture has recorded so far.
int32_t soundCapturedFrames();
