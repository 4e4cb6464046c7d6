// The platform functions the harnesses' code reaches, without a window or a dialog. Fuzzed inputs
// raise message after message; a box, or even a line on standard error for each, would only slow
// the search down, so messages go nowhere. Linked ahead of the libraries, so it replaces the
// real message box where the desktop's platform layer is linked too.
#include <cstdlib>

#include "platform/platform.h"

void platformMessageBox(const char*, const char*, MessageIcon) {}

bool platformEnvironmentSet(const char* name) {
    return std::getenv(name) != nullptr;
}

// No signal is caught, so none has come.
int platformStopSignal() {
    return 0;
}

// There is no window to show the loading bar in.
void platformSwapBuffers() {}
