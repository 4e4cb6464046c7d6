// Operating-system services the shell relies on: message boxes, sleeping, the environment, stop
// signals, the allocator, presenting a frame and the frame loop. Defined in message_box.cpp,
// system.cpp, stop_signals.cpp, swap_buffers.cpp and frames.cpp (in web/ for the browser).
#pragma once

enum class MessageIcon { Error, Warning };

// Shows text in a box with the given caption and one OK button, above any full-screen window,
// and blocks until it is closed. The text also goes to standard error; without a display it
// goes there alone. Tests link a recorder in its place.
void platformMessageBox(const char* caption, const char* text, MessageIcon icon);

// Waits at least the given number of milliseconds. In a browser, during a frame, the wait is
// taken before the next frame instead, since a page must not block.
void platformSleep(int milliseconds);

// True when the variable is present in the environment, whatever its value.
bool platformEnvironmentSet(const char* name);

// From now on SIGINT and SIGTERM only note themselves; each loop of the program reads the note
// and stops promptly. Call before SDL starts.
void platformCatchStopSignals();
// The first stop signal received, or 0.
int platformStopSignal();

// Freed memory stays with the process instead of going back to the system at once. The GL driver
// frees and takes again tens of megabytes in some frames; each page taken back from the system
// costs a page fault, and together they cost a software rasteriser whole frames. Call first.
void platformKeepFreedMemory();

// Presents the back buffer of the current GL window. Lives in a file of its own so that a test
// can link its own definition in its place. In a browser, outside a frame (the loading bar),
// it hands control to the page so that the picture is shown.
void platformSwapBuffers();

// Calls step once a frame until it returns false. On the desktop it loops and then returns; in a
// browser each call is an animation frame, and this returns at once while the frames go on.
void platformRunFrames(bool (*step)());
