// Entry, frame loop and shutdown: the order of the whole run.
#include "shell/main_loop.h"

#include "platform/platform.h"
#include "platform/video.h"
#include "render/render_flags.h"
#include "scenes/scenes.h"
#include "shell/app.h"
#include "shell/precalculate.h"
#include "shell/setup.h"
#include "shell/window.h"
#include "sound/music.h"

namespace {
// The viewer looks at a black frame this long before the music starts.
constexpr int kStartPauseMilliseconds = 2000;
} // namespace

void runFrameLoop() {
    PlatformEvent event;
    while (quitRequested.load() == 0) {
        if (platformPeekEvent(&event)) {
            if (event.kind == PlatformEventKind::Quit) quitRequested += 1;
            windowProc(event);
            continue;
        }
        timelineFrame();
        platformSwapBuffers();
    }
}

void prepareShow(bool withSound) {
    makeShowResources();
    resetGLState(blackColour);
    if (withSound) {
        platformSwapBuffers();
        platformSleep(kStartPauseMilliseconds);
    }
    demoRunning += 1;
    resetGLState(blackColour);
    if (withSound)
        startMusic(kSoundtrackFile, kSoundtrackBpm, loopMusic);
    else
        openMusicWithoutOutput(kSoundtrackFile, kSoundtrackBpm);
}

int runDemo() {
    runSetup();
    prepareShow(true);

    runFrameLoop();

    stopMusic();
    killGlWindow();
    return 0;
}
