// GL's own reports of errors, for the test and debug builds: a driver that offers KHR_debug hands
// each error to a function of the caller's as it happens, in the call that caused it.
// Defined in gl_errors.cpp.
#pragma once

// Has the current context report every error to report, synchronously, from then on. False when
// the driver offers no debug output (nothing is reported then).
bool watchGlErrors(void (*report)(const char* message));
