// Operating-system services the shell relies on: message boxes, sleeping, the environment, stop
// signals, the allocator and presenting a frame. Defined in message_box.cpp, system.cpp, stop_signals.cpp and
// swap_buffers.cpp.
#pragma once

enum class MessageIcon { Error, Warning };

// Shows text in a box with the given caption and one OK button, above any full-screen window,
// and blocks until it is closed. The text also goes to standard error; without a display it
// goes there alone. Tests link a recorder in its place.
void platformMessageBox(const char* caption, const char* text, MessageIcon icon);

// Waits at least the given number of milliseconds.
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
// can link its own definition in its place.
void platformSwapBuffers();
