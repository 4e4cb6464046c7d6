// The web probe: the program's start-up, keys, music and pack on the browser platform, with a
// stand-in for what needs the renderer (the window checks, the show's resources and its frames).
// Each loading step decodes one image of the pack; a frame is a clear whose colour follows the
// demo clock. Linked in place of shell/window.cpp, shell/precalculate.cpp, render/ and scenes/.
#include <GLES3/gl3.h>
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "assets/pack.h"
#include "assets/pack_directory.h"
#include "platform/errors.h"
#include "platform/music_stream.h"
#include "platform/platform.h"
#include "render/render_flags.h"
#include "scenes/scenes.h"
#include "shell/app.h"
#include "shell/precalculate.h"
#include "shell/window.h"
#include "sound/music.h"

const float blackColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};

namespace {
PlatformWindow* glWindow = nullptr;
PlatformContext* glContext = nullptr;
int32_t loadingSteps = 0;
float lastFrameTime = -1.0f; // the demo time of the last frame drawn
// As many steps as the show's loading bar has.
constexpr int32_t kLoadingStepCount = 35;

// The letterboxed band of the window that the picture takes.
void letterbox(int32_t* y, int32_t* height) {
    *height = static_cast<int32_t>(static_cast<float>(screenHeight) * viewportFraction);
    *y = static_cast<int32_t>(static_cast<float>(screenHeight) * (1.0f - viewportFraction) * 0.5f);
}

void drawLoadingBar() {
    int32_t bandY = 0, bandHeight = 0;
    letterbox(&bandY, &bandHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const int32_t barHeight = bandHeight / 20;
    const int32_t barWidth = screenWidth * loadingSteps / kLoadingStepCount;
    if (barWidth > 0) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, bandY + (bandHeight - barHeight) / 2, barWidth, barHeight);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    platformSwapBuffers();
    ++loadingSteps;
}

// Decodes one pack image as the show's texture loader does, and reports its size on the console.
void decodeImage(const char* name) {
    FILE* file = packOpen(name);
    if (!file) return;
    jpeg_decompress_struct decoder;
    jpeg_error_mgr errors;
    decoder.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decoder);
    jpeg_stdio_src(&decoder, file);
    jpeg_read_header(&decoder, TRUE);
    jpeg_start_decompress(&decoder);
    static unsigned char row[4096 * 3];
    JSAMPROW rows[1] = {row};
    while (decoder.output_scanline < decoder.output_height)
        jpeg_read_scanlines(&decoder, rows, 1);
    std::printf("decoded %s: %u x %u\n", name, decoder.output_width, decoder.output_height);
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    std::fclose(file);
}
} // namespace

PlatformWindow* currentGlWindow() {
    return glWindow;
}

PlatformWindow* createFirstWindow(int32_t fullscreenMode, int32_t depthBits, const char* title, int32_t x,
                                  int32_t y) {
    DisplayMode mode;
    if (!platformDisplayMode(displayModeIndex, &mode)) return nullptr;
    screenWidth = mode.width;
    screenHeight = mode.height;
    const GlFormat format{24, 8, depthBits, 0, antiAlias ? 4 : 0, true};
    bool noPixelFormat = false;
    const WindowRequest request{title, title, x, y, mode.width, mode.height, fullscreenMode != 0, format};
    glWindow = platformCreateWindow(request, &noPixelFormat);
    if (!glWindow) return nullptr;
    glContext = platformCreateContext(glWindow);
    return glContext ? glWindow : nullptr;
}

// The probe's only driver check: the context is WebGL 2.
void checkExtensions() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::strncmp(version, "OpenGL ES 3.0", 13) != 0) fatalError("window init failed");
}

void checkFramebufferAlpha() {
    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    if (alphaBits == 0) fatalError("Failed to initialize 32bpp mode (framebuffer alpha channel is required)");
}

void killGlWindow() {
    if (glContext) platformDeleteContext(glContext);
    glContext = nullptr;
    if (glWindow) platformDestroyWindow(glWindow);
    glWindow = nullptr;
    if (fullscreen) platformRestoreDisplayMode();
}

void makeShowResources() {
    for (const PackEntry& entry : packDirectory) {
        if (std::strstr(entry.name, ".jpg")) decodeImage(entry.name);
        drawLoadingBar();
    }
    while (loadingSteps < kLoadingStepCount)
        drawLoadingBar();
}

void resetGLState(const float* clearColour) {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The picture band's colour follows the demo clock: red the fraction of the pattern, green the
// pattern over the show's 27, so that a still shows its time in two channels.
void timelineFrame() {
    const float t = demoTime();
    lastFrameTime = t;
    int32_t bandY = 0, bandHeight = 0;
    letterbox(&bandY, &bandHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, bandY, screenWidth, bandHeight);
    glClearColor(t - std::floor(t), std::fmin(t / 27.0f, 1.0f), 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// For the browser tests: what the clock and the music say, read without moving them.
extern "C" EMSCRIPTEN_KEEPALIVE float probeFrameTime() {
    return lastFrameTime;
}

extern "C" EMSCRIPTEN_KEEPALIVE int32_t probeMusicMs() {
    return streamGetTime(musicStream);
}

extern "C" EMSCRIPTEN_KEEPALIVE int32_t probeLoadingSteps() {
    return loadingSteps;
}
