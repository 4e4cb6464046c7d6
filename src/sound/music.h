// The soundtrack and the demo clock: the music's playing position counted in patterns.
#pragma once

#include <cstdint>

struct MusicStream;

// Beats per minute of the soundtrack; set by startMusic.
extern float musicBpm;
// The playing stream (null until started and after stopMusic) and its channel (-1 until started).
extern MusicStream* musicStream;
extern int32_t musicChannel;
// 0 while the clock is live; otherwise the demo time at which it stands still. Written by the
// navigation keys.
extern float frozenTime;

// Opens the sound output and plays the pack entry `file` from memory; `loop` (0/1) repeats it.
// Called once, when the show starts.
void startMusic(const char* file, float bpm, int32_t loop);
// Opens the pack entry `file` as the music stream without an output device and without playing:
// the clock then reads wherever seekDemo puts the stream. For rendering frames offline.
void openMusicWithoutOutput(const char* file, float bpm);
// Closes the stream and the sound output.
void stopMusic();

// The demo time in patterns of 16 beats: the heard position of the music, or the frozen time
// (after a 100 ms wait that puts the music back to the frozen point, so the listener hears its
// first tenth of a second over and over).
float demoTime();
// Moves the music to the given demo time; times before the start go to the start.
void seekDemo(float patterns);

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
// (data null) asks the frame loop to quit. Always returns true.
bool onStreamEvent(MusicStream* stream, void* data, int32_t length, void* user);
