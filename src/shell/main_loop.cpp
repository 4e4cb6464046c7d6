// Entry, frame loop and shutdown: the order of the whole run.
#include "shell/main_loop.h"

#include <cstdio>

#include "assets/pack.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/setup_dialog.h"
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

// The run's exit status, known once the frames have ended.
int exitStatus = 0;

// Before the process ends on a failure or a stop signal: the music off, the display given back.
void tearDownShow() {
    stopMusic();
    killGlWindow();
}

// After the last frame: the music off and the window closed; the status says whether the show
// was whole.
int endShow() {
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

bool showFrame() {
    if (stepFrameLoop()) return true;
    exitStatus = endShow();
    return false;
}

// A start asked for from outside the dialog (a web page's address): the music moves to that
// demo time, and the clock stays there when a still was asked for.
void startWhereAsked() {
    float patterns = 0.0f;
    bool frozen = false;
    if (!platformStartRequest(&patterns, &frozen)) return;
    // Frozen first, so that a still held past the music's end does not end the show.
    if (frozen) freezeClockAt(patterns);
    seekDemo(patterns);
}
} // namespace

void endShowWithTheMusic() {
    quitRequested += 1;
}

bool stepFrameLoop() {
    PlatformEvent event;
    while (quitRequested.load() == 0) {
        stopIfSignalled();
        if (!platformPeekEvent(&event)) {
            timelineFrame();
            platformSwapBuffers();
            break;
        }
        if (event.kind == PlatformEventKind::Quit) quitRequested += 1;
        windowProc(event);
    }
    return quitRequested.load() == 0;
}

void runFrameLoop() {
    while (stepFrameLoop()) {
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
    setMusicEndHandler(endShowWithTheMusic);
    // A missing or foreign pack is reported before the dialog, not seconds into the show.
    packCheck();
    runSetup();
    prepareShow(true);
    startWhereAsked();
    // On the desktop this returns when the show has ended; in a browser at once.
    platformRunFrames(showFrame);
    return exitStatus;
}
