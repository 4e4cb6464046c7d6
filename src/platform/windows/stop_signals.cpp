// Ctrl-C, Ctrl-Break and closing the console: noted once, read by whichever loop is running.
#include <csignal>
#include <cstdio>

#include "platform/platform.h"
#include "platform/windows/win32.h"

namespace {
volatile LONG stopSignal = 0;
// How long the handler holds a closing console open while the main thread tears down: Windows
// ends the process when the handler returns, and gives it at most five seconds.
constexpr DWORD kCloseGraceMilliseconds = 4500;

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        InterlockedCompareExchange(&stopSignal, SIGINT, 0);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        InterlockedCompareExchange(&stopSignal, SIGTERM, 0);
        Sleep(kCloseGraceMilliseconds);
        return TRUE;
    default:
        return FALSE;
    }
}
// The C runtime's signals: raise(), and Ctrl-C where the runtime turns it into SIGINT.
void onSignal(int signal) {
    InterlockedCompareExchange(&stopSignal, signal, 0);
    std::signal(signal, onSignal);
}
} // namespace

void platformCatchStopSignals() {
    // A window program has no console of its own; started from one, it takes that console's
    // Ctrl-C and writes its messages there, unless its standard error already goes somewhere.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE standardError = GetStdHandle(STD_ERROR_HANDLE);
        if (!standardError || standardError == INVALID_HANDLE_VALUE) std::freopen("CONOUT$", "w", stderr);
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

int platformStopSignal() {
    return static_cast<int>(stopSignal);
}
