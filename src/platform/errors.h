// Failures and problems told to the viewer: a message box captioned with the program's name, the
// same text on standard error, and for a failure the end of the process. Defined in errors.cpp.
#pragma once

// The caption of the window and of every message box.
inline constexpr const char* kWindowTitle = "QRN-05: ostravel";

// What must happen before the process ends on a failure or a stop signal (the music stopped, the
// window and display mode given back): set once by the program at start-up; nothing runs until
// then.
void setExitTeardown(void (*teardown)());

// A failed requirement: shows the message, then runs the teardown and exits with status 1,
// unless "FUCK_TRESK" is set in the environment, in which case the caller goes on.
void fatalError(const char* message);
void fatalErrorf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A non-fatal problem: shows the message and returns.
void warning(const char* message);
void warningf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// After SIGINT or SIGTERM: runs the teardown and exits with the conventional status, 128 + the
// signal's number; otherwise returns at once. Every stretch that can last (the dialog, message
// boxes, loading, the pause before the music, each frame) calls it, so that Ctrl-C and SIGTERM
// stop the program promptly wherever it is.
void stopIfSignalled();
