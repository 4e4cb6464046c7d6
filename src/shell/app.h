// Program-wide settings and run state shared by every folder.
// Defined in settings.cpp, main_loop.cpp and window.cpp.
#pragma once

#include <atomic>
#include <cstdint>

#include "render/screen_settings.h"

// Chosen in the setup dialog (defaults until Run writes them), with the screen settings.
extern int32_t fullscreen;       // 0/1
extern int32_t loopMusic;        // 0/1
extern int32_t displayModeIndex; // platform display-mode number

// Incremented (never set) by a quit message, Esc and the music's end; written from the audio
// thread too, hence atomic. The frame loop runs while it is 0.
extern std::atomic<int32_t> quitRequested;

// Releases the GL context and window and restores a full-screen display mode.
void killGlWindow();

// The entry point's whole run: dialog, set-up, precalculation, music, frames, shutdown.
// Returns the process exit status.
int runDemo();

// The start-up path after the window and GL context: the show's resources behind the loading bar,
// a black frame, then the run state and the soundtrack. withSound is the show: the black frame is
// presented, the viewer waits two seconds and the music plays (looping as chosen). Without sound
// (offline rendering) the soundtrack is opened silent, and the clock reads wherever seekDemo puts it.
void prepareShow(bool withSound);
