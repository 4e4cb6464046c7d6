// A system's sound output, as the stream core (music_stream.cpp) drives it. Private to the
// platform folder. Each system defines these functions in a file of its own, chosen by the build:
// sound_output.cpp (SDL's audio device), web/sound_output.cpp (Web Audio),
// windows/sound_output.cpp (waveOut), silent_sound_output.cpp (no device, for programs that only
// decode). Everything else about the music (decoding, positions, seeks, Loop, pause and the end)
// is the core's, so an output only opens a device, feeds it and reports how far the listener has
// got.
//
// The device plays one stream at a time, 16-bit stereo at kSoundMixRate. The core calls these on
// the main thread; an output with a thread of its own calls streamFeed and streamPlayedToEnd
// there, inside its lock.
#pragma once

#include <cstdint>

struct MusicStream;

// Opens the device; false when there is none (the core reports SOUND_ERR_INIT).
bool outputOpen();
// Closes the device; nothing sounds afterwards.
void outputClose();

// The stream is about to sound for the first time on this device. An output that holds a whole
// stream (the browser's, whose audio buffer is played by the page) takes its `lengthFrames`
// frames now through streamFeed, from its start; one that pulls as it plays does nothing.
void outputTake(MusicStream* stream, int64_t lengthFrames);
// Starts sounding the stream from stream frame `from`, in place of whatever sounded. A pulling
// output asks streamFeed for the frames from there on (the core has put the decoder there); one
// that holds the stream plays its copy from `from`, and from its start again at the end when
// `loop` is set. The count of heard frames starts from 0.
void outputSound(MusicStream* stream, int64_t from, bool loop);
// Stops sounding; the device plays silence.
void outputSilence();
// How many frames the listener has heard since outputSound, as close to now as the device can
// tell (between a pulling device's requests the elapsed time fills in). It may run past the end
// of the stream; the core wraps a looping stream and holds one that does not at its end.
int64_t outputHeardFrames();

// Held while the core changes what the output's own thread reads; an output without a thread of
// its own does nothing. The core never takes it twice.
void outputLock();
void outputUnlock();

// Called by the output. The next frames of the stream from where the last call (or the start of
// sounding) left it, interleaved left/right into out (2 × frames samples); a looping stream wraps
// to its start. Returns the frames written: fewer at the end of a stream that does not loop, 0
// once it is past its end.
int32_t streamFeed(MusicStream* stream, int16_t* out, int32_t frames);
// Called by the output once the listener has heard the last frame it was fed of a stream that
// streamFeed ended (a pulling device: the request after the one that got the last frames; the
// browser: the page's source has ended). Raises the end notification once.
void streamPlayedToEnd(MusicStream* stream);
