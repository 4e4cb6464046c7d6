// Fatal errors and warnings: message boxes on top of the window, then teardown or continue.
#include "platform/errors.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace {
// Formatted messages are cut at this length rather than overflowing.
constexpr int kMessageBufferSize = 8000;
char fatalBuffer[kMessageBufferSize];
char warningBuffer[kMessageBufferSize];
void (*exitTeardown)() = nullptr;

void tearDown() {
    if (exitTeardown) exitTeardown();
}
} // namespace

void setExitTeardown(void (*teardown)()) {
    exitTeardown = teardown;
}

void stopIfSignalled() {
    const int signal = platformStopSignal();
    if (!signal) return;
    tearDown();
    std::exit(128 + signal);
}

void fatalError(const char* message) {
    platformMessageBox(kWindowTitle, message, MessageIcon::Error);
    stopIfSignalled();
    if (platformEnvironmentSet("FUCK_TRESK")) return;
    tearDown();
    // A fatal error is a failure: the exit status says so to scripts.
    std::exit(1);
}

void fatalErrorf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(fatalBuffer, sizeof fatalBuffer, format, args);
    va_end(args);
    fatalError(fatalBuffer);
}

void warning(const char* message) {
    platformMessageBox(kWindowTitle, message, MessageIcon::Warning);
    stopIfSignalled();
}

void warningf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(warningBuffer, sizeof warningBuffer, format, args);
    va_end(args);
    warning(warningBuffer);
}
