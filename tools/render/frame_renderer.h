// The show rendered offscreen: set-up and precalculation without a window on screen, then frames on demand.
#pragma once

#include <cstdint>

#include "render_options.h"

// Creates a GL context drawing into an offscreen framebuffer of width x height (so the picture
// never depends on a window being visible), runs the set-up sequence's textures and shaders and
// the precalculation, and opens the music stream without an output device. False after an error
// already reported on standard error. The context is made as `context` chooses; fullDetail makes
// the scenes draw at the output size instead of the show's own picture size.
bool openOffscreenShow(int width, int height, int shape, ContextChoice context, bool fullDetail);

// Positions the music stream at demo time `time`, draws the frame the show displays at the
// time the clock then reads, and reads it back: width x height RGBA pixels, bottom row first.
void renderShowFrame(float time, uint8_t* pixels);
