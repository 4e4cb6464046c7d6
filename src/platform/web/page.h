// The page side of the web platform layer (platform_web.js), as the C++ side calls it.
#pragma once

#include <cstdint>

extern "C" {
void webShowMessage(const char* caption, const char* text, int isError);
int webQueryHas(const char* name);
int webStartRequest(float* patterns, int32_t* frozen);

void webOpenForm(const char* caption, const uint8_t* logo, int32_t logoWidth, int32_t logoHeight,
                 int32_t logoRowBytes, const char* const* shapes, int32_t shapeCount, int fullscreen);
// 0 open, 1 Run (answer: fullscreen, loop, anti-alias, shape selected, shape item), 2 Exit.
int webFormState(int32_t* answer);

void webDisplaySize(int32_t* width, int32_t* height);
void webCreateCanvas(int32_t width, int32_t height, const char* title);
void webRemoveCanvas();
void webShowCursor(int visible);
void webLeaveFullscreen();
void webShowEnded();
void webFrameDrawn();

int webAudioReady();
void webAudioCreate(int32_t frames, int32_t rate);
void webAudioFill(const int16_t* samples, int32_t frames, int32_t at);
void webAudioStart(int32_t frame, int loop);
void webAudioStop();
int32_t webAudioElapsedFrames();
void webAudioClose();
}

// True while a frame callback runs: a wait then holds back the next frame, and presenting is the
// browser's when the callback returns (frames.cpp).
bool webInFrame();
// No frame before the given number of milliseconds from now.
void webHoldNextFrame(int milliseconds);
// From now on the page's key presses are queued for platformPeekEvent (events.cpp).
void webListenForKeys();
