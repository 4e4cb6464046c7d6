// Sleeping, the environment test and the allocator's settings, on Win32.
#include "platform/platform.h"
#include "platform/windows/win32.h"

#include <mmsystem.h>

void platformSleep(int milliseconds) {
    // The system timer's default period is 15.6 ms; a period of 1 ms makes short waits short.
    static const bool finePeriod = timeBeginPeriod(1) == TIMERR_NOERROR;
    (void)finePeriod;
    Sleep(milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0);
}

bool platformEnvironmentSet(const char* name) {
    // Present with an empty value still counts; only a missing variable does not.
    char value[1];
    SetLastError(ERROR_SUCCESS);
    return GetEnvironmentVariableA(name, value, sizeof value) > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
}

void platformKeepFreedMemory() {
    // The Windows heap keeps freed blocks for the process by itself.
}
