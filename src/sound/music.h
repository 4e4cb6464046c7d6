// The soundtrack and the demo clock: the music's playing position counted in patterns.
#pragma once

#include <cstdint>

struct MusicStream;

// The show's soundtrack in the data pack, and its tempo: 16 beats make a pattern of demo time.
inline constexpr const char* kSoundtrackFile = "data/morlanthe.mp3";
inline constexpr float kSoundtrackBpm = 142.0f;

// Beats per minute of the playing music; set by startMusic.
extern float musicBpm;
// The playing stream (null until started and after stopMusic) and its channel (-1 until started).
extern MusicStream* musicStream;
extern int32_t musicChannel;
// The demo time at which the clock stands still while it is frozen (clockFrozen), 0 while it is
// live. Written only here, through freezeOrThawClock and stepFrozenClock (the navigation keys call
// them) and freezeClockAt.
extern float frozenTime;

// Called when the music has played to its end (or was moved to its end) and the clock follows it:
// the shell registers what ends the show. It may come from the audio thread. A clock frozen at
// the time puts the end off until it runs again, and then only if the music still stands at its
// end: a still never ends the show.
void setMusicEndHandler(void (*handler)());

// Opens the sound output and plays the pack entry `file` from memory; `loop` (0/1) repeats it.
// Called once, when the show starts.
void startMusic(const char* file, float bpm, int32_t loop);
// Opens the pack entry `file` as the music stream without an output device and without playing:
// the clock then reads wherever seekDemo puts the stream. For rendering frames offline.
void openMusicWithoutOutput(const char* file, float bpm);
// True when the music has ended by itself and its data was damaged, so that it ended before the
// show did (asked before stopMusic).
bool musicEndedDamaged();
// Closes the stream and the sound output.
void stopMusic();

// The demo time in patterns of 16 beats: the heard position of the music, or the frozen time
// (after a 100 ms wait that puts the music back to the frozen point, so the listener hears its
// first tenth of a second over and over).
float demoTime();
// Moves the music to the given demo time: to the first sample at or after it, so that the clock
// then reads that time (to within a sample, never below it) and a frame drawn there is the frame
// of that time, as a clock frozen there draws it. Times before the start go to the start, times
// past the end to the end.
void seekDemo(float patterns);

// True while the clock stands still.
bool clockFrozen();
// A live clock freezes at the demo time it reads (one that reads exactly 0 stays live, as Pause
// at the very start always has); a frozen one runs on from where the music is.
void freezeOrThawClock();
// Moves a frozen clock by the given number of patterns; it stays frozen, also at 0.
void stepFrozenClock(float patterns);
// Holds the clock at the given demo time, as Pause holds the time it reads: for a still asked
// for by time, 0 included.
void freezeClockAt(float patterns);
// Length of the music in patterns; 0 with no stream.
double musicLengthPatterns();
// Decodes the soundtrack from demo time `patterns` on (the sample seekDemo moves to) into out,
// interleaved left/right at kSoundMixRate, 2 x frames samples, without an output device. Returns
// the frames written, fewer at the end of the music. Moves the stream: seek before reading the
// clock again. For recording the show offline.
int32_t readMusic(float patterns, int16_t* out, int32_t frames);

// The message for a sound error code.
const char* musicErrorText(int32_t code);

// The stream's notification, on the audio thread: the end of a stream that does not loop
// (data null) goes to the end handler, or waits for a frozen clock to run again. Always returns
// true.
bool onStreamEvent(MusicStream* stream, void* data, int32_t length, void* user);
