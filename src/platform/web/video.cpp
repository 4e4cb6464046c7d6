// The window in a browser: a canvas on the page with a WebGL 2 context. The "display mode" is the
// largest box of the chosen monitor shape that the browser window (or the screen, full screen)
// holds; the page letterboxes the canvas in its window.
#include "platform/video.h"

#include <emscripten/html5.h>

#include <cstdio>

#include "platform/web/page.h"

struct PlatformWindow {
    int32_t width, height; // the canvas's drawing buffer, in pixels
    GlFormat format;
};

struct PlatformContext {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle;
};

namespace {
// One canvas at a time: a new window replaces the old canvas, so that its context is made
// with the new window's framebuffer (a canvas keeps the attributes of its first context).
PlatformWindow canvasWindow;
bool canvasShown = false;
PlatformContext canvasContext;
constexpr const char* kCanvasSelector = "#canvas";
} // namespace

bool platformInitVideo() {
    webListenForKeys();
    return true;
}

const char* platformVideoError() {
    return "";
}

bool platformDisplayMode(int32_t index, DisplayMode* mode) {
    if (index != 0) return false;
    *mode = DisplayMode{};
    webDisplaySize(&mode->width, &mode->height);
    mode->bitsPerPixel = 32;
    std::snprintf(mode->deviceName, sizeof mode->deviceName, "browser window");
    return true;
}

PlatformWindow* platformCreateWindow(const WindowRequest& request, bool* noPixelFormat) {
    *noPixelFormat = false;
    webCreateCanvas(request.width, request.height, request.title);
    canvasWindow = PlatformWindow{request.width, request.height, request.format};
    canvasShown = true;
    return &canvasWindow;
}

void platformDestroyWindow(PlatformWindow* window) {
    if (window != &canvasWindow || !canvasShown) return;
    canvasShown = false;
    webRemoveCanvas();
}

void platformWindowSize(PlatformWindow* window, int32_t* width, int32_t* height) {
    *width = window->width;
    *height = window->height;
}

// The page asked for full screen in Run's click, the only moment a browser allows it.
DisplayChange platformSwitchDisplayMode(PlatformWindow*, int32_t) {
    return DisplayChange::Successful;
}

DisplayChange platformRestoreDisplayMode() {
    webLeaveFullscreen();
    return DisplayChange::Successful;
}

PlatformContext* platformCreateContext(PlatformWindow* window) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = window->format.alphaBits > 0;
    attributes.depth = window->format.depthBits > 0;
    attributes.stencil = window->format.stencilBits > 0;
    attributes.antialias = window->format.samples > 0;
    attributes.premultipliedAlpha = true;
    attributes.preserveDrawingBuffer = false;
    attributes.failIfMajorPerformanceCaveat = false;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle =
        emscripten_webgl_create_context(kCanvasSelector, &attributes);
    if (handle <= 0) return nullptr;
    canvasContext.handle = handle;
    if (!platformMakeCurrent(window, &canvasContext)) {
        emscripten_webgl_destroy_context(handle);
        return nullptr;
    }
    return &canvasContext;
}

bool platformMakeCurrent(PlatformWindow*, PlatformContext* context) {
    return emscripten_webgl_make_context_current(context ? context->handle : 0) == EMSCRIPTEN_RESULT_SUCCESS;
}

void platformDeleteContext(PlatformContext* context) {
    if (!context || context->handle <= 0) return;
    emscripten_webgl_make_context_current(0);
    emscripten_webgl_destroy_context(context->handle);
    context->handle = 0;
}

void* platformGetProcAddress(const char* name) {
    return emscripten_webgl_get_proc_address(name);
}

void platformShowCursor(bool visible) {
    webShowCursor(visible ? 1 : 0);
}
