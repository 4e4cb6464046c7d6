// What the page's tests (and a viewer's console) read of the running show, without moving it.
#include <emscripten.h>

#include <cstdint>

#include "assets/texture.h"
#include "platform/music_stream.h"
#include "scenes/scenes.h"
#include "sound/music.h"

// The demo time, in patterns, of the frame drawn last; -1 before the first.
extern "C" EMSCRIPTEN_KEEPALIVE float showFrameTime() {
    return lastFrameTime;
}

// Where the music is, in milliseconds.
extern "C" EMSCRIPTEN_KEEPALIVE int32_t showMusicMs() {
    return streamGetTime(musicStream);
}

// How many steps the loading bar has taken.
extern "C" EMSCRIPTEN_KEEPALIVE int32_t showLoadingSteps() {
    return loadingSteps;
}
