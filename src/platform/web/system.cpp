// Sleeping, the environment and stop signals in a browser: a page never blocks, its "environment"
// is the address's query, and no signals reach it.
#include <emscripten.h>

#include "platform/platform.h"
#include "platform/web/page.h"

void platformSleep(int milliseconds) {
    if (webInFrame()) {
        webHoldNextFrame(milliseconds);
        return;
    }
    // Outside the frames (the dialog, the loading, the pause before the music) the start-up
    // waits with the page running on.
    emscripten_sleep(static_cast<unsigned>(milliseconds));
}

bool platformEnvironmentSet(const char* name) {
    return webQueryHas(name) != 0;
}

void platformCatchStopSignals() {}

int platformStopSignal() {
    return 0;
}

// The page's allocator keeps what is freed in the WebAssembly memory, which never shrinks.
void platformKeepFreedMemory() {}
