// Ctrl-C and SIGTERM: caught once, read by whichever loop is running.
#include <SDL2/SDL.h>

#include <csignal>

#include "platform/platform.h"

namespace {
volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int signal) {
    if (stopSignal == 0) stopSignal = signal;
}
} // namespace

void platformCatchStopSignals() {
    // SDL would otherwise turn both signals into quit events, which nothing reads while the
    // dialog, a message box or the loading runs.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int platformStopSignal() {
    return stopSignal;
}
