// The frame loop in a browser: one step per animation frame, so that the page stays live.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "platform/platform.h"
#include "platform/web/page.h"

namespace {
bool (*frameStep)() = nullptr;
bool inFrame = false;
double heldUntil = 0.0; // milliseconds on the page's clock

EM_BOOL onAnimationFrame(double now, void*) {
    if (now < heldUntil) return EM_TRUE;
    inFrame = true;
    const bool goOn = frameStep();
    inFrame = false;
    webFrameDrawn();
    if (!goOn) webShowEnded();
    return goOn ? EM_TRUE : EM_FALSE;
}
} // namespace

bool webInFrame() {
    return inFrame;
}

void webHoldNextFrame(int milliseconds) {
    heldUntil = std::max(heldUntil, emscripten_get_now() + milliseconds);
}

void platformRunFrames(bool (*step)()) {
    frameStep = step;
    emscripten_request_animation_frame_loop(onAnimationFrame, nullptr);
}
