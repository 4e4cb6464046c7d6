// Entry, frame loop and shutdown: the order of the whole run.
#include "shell/main_loop.h"

#include "platform/gl.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "shell/app.h"
#include "shell/letterbox.h"
#include "shell/setup.h"
#include "shell/window.h"

namespace {
// The viewer looks at a black frame this long before the music starts.
constexpr int kStartPauseMilliseconds = 2000;

// Stages of the run that arrive with later work, in the order runDemo calls them. Each calls
// the named operation once it exists.
void precalculateShow() {} // precalculate(): textures, meshes and programs behind the loading bar
void startShowMusic() {}   // startMusic("data/morlanthe.mp3", 142.0, loopMusic)
void stopShowMusic() {}    // stopMusic()

// The letterboxed band cleared to black: the frame before the music (resetGLState with the
// black clear colour takes its place), and each frame until timelineFrame draws the show.
void clearToBlack() {
    const ViewportRect band = letterboxViewport(screenWidth, screenHeight, viewportFraction);
    glViewport(band.x, band.y, band.width, band.height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void drawFrame() {
    clearToBlack();
}
} // namespace

void runFrameLoop() {
    PlatformEvent event;
    while (quitRequested.load() == 0) {
        if (platformPeekEvent(&event)) {
            if (event.kind == PlatformEventKind::Quit) quitRequested += 1;
            windowProc(event);
            continue;
        }
        drawFrame();
        platformSwapBuffers();
    }
}

int runDemo() {
    runSetup();
    precalculateShow();
    clearToBlack();
    platformSwapBuffers();
    platformSleep(kStartPauseMilliseconds);
    demoRunning += 1;
    clearToBlack();
    startShowMusic();

    runFrameLoop();

    stopShowMusic();
    killGlWindow();
    return 0;
}
