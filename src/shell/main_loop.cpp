// Entry, frame loop and shutdown: the order of the whole run.
#include "shell/main_loop.h"

#include <cstdio>

#include "assets/pack.h"
#include "platform/errors.h"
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
constexpr int kStopPollMilliseconds = 50;

// Before the process ends on a failure or a stop signal: the music off, the display given back.
void tearDownShow() {
    stopMusic();
    killGlWindow();
}
} // namespace

void runFrameLoop() {
    PlatformEvent event;
    while (quitRequested.load() == 0) {
        stopIfSignalled();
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
        // The pause in short steps, so that a stop signal need not wait it out.
        for (int waited = 0; waited < kStartPauseMilliseconds; waited += kStopPollMilliseconds) {
            stopIfSignalled();
            platformSleep(kStopPollMilliseconds);
        }
    }
    demoRunning += 1;
    resetGLState(blackColour);
    if (withSound)
        startMusic(kSoundtrackFile, kSoundtrackBpm, loopMusic);
    else
        openMusicWithoutOutput(kSoundtrackFile, kSoundtrackBpm);
}

int runDemo() {
    platformKeepFreedMemory();
    platformCatchStopSignals();
    setExitTeardown(tearDownShow);
    // A missing or foreign pack is reported before the dialog, not seconds into the show.
    packCheck();
    runSetup();
    prepareShow(true);

    runFrameLoop();

    // A damaged soundtrack ends before the show does: that is no finished show.
    const bool damaged = musicEndedDamaged();
    stopMusic();
    killGlWindow();
    if (damaged) {
        std::fprintf(stderr, "%s: the soundtrack ended early: %s is damaged\n", kWindowTitle,
                     kSoundtrackFile);
        return 1;
    }
    return 0;
}
