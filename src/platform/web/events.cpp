// Key presses on the page, kept until the frame loop takes them between frames.
#include <emscripten/html5.h>

#include <cstring>

#include "platform/video.h"
#include "platform/web/page.h"

namespace {
// More presses than a viewer makes between two frames, auto-repeat included.
constexpr int kQueueCapacity = 64;
PlatformEvent queue[kQueueCapacity];
int queueHead = 0;
int queueCount = 0;
bool listening = false;

void push(const PlatformEvent& event) {
    if (queueCount == kQueueCapacity) return;
    queue[(queueHead + queueCount) % kQueueCapacity] = event;
    ++queueCount;
}

PlatformKey keyOf(const char* key) {
    if (std::strcmp(key, "Escape") == 0) return PlatformKey::Escape;
    if (std::strcmp(key, "Pause") == 0) return PlatformKey::Pause;
    if (std::strcmp(key, "PageUp") == 0) return PlatformKey::PageUp;
    if (std::strcmp(key, "PageDown") == 0) return PlatformKey::PageDown;
    if (std::strcmp(key, "Home") == 0) return PlatformKey::Home;
    return PlatformKey::Other;
}

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    const PlatformKey key = keyOf(event->key);
    push(PlatformEvent{PlatformEventKind::KeyDown, key, nullptr});
    // The show's keys would otherwise scroll the page.
    return key != PlatformKey::Other ? EM_TRUE : EM_FALSE;
}
} // namespace

void webListenForKeys() {
    if (listening) return;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKeyDown);
    listening = true;
}

bool platformPeekEvent(PlatformEvent* event) {
    if (queueCount == 0) return false;
    *event = queue[queueHead];
    queueHead = (queueHead + 1) % kQueueCapacity;
    --queueCount;
    return true;
}

void platformPostQuit() {
    push(PlatformEvent{PlatformEventKind::Quit, PlatformKey::Other, nullptr});
}
