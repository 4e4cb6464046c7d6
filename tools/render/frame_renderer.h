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

// The show draws a frame each time the screen refreshes, 60 a second on most screens. From 12 to 14
// the planet keeps 97.5 % of the frame before, so how long its trail lasts depends on how many
// frames are drawn: frames drawn further apart, such as a sheet's tiles or sparse samples, would
// carry it many times longer than a viewer sees it, as a stack of sharp ghosts.
inline constexpr double kScreenFramesASecond = 60.0;
inline constexpr double kTrailFrom = 12.0, kTrailTo = 14.0;

// Demo time in patterns between two frames at `framesASecond` frames a second of music.
double patternsAFrame(double framesASecond);

// Draws, without reading them back, the frames at `framesASecond` a second of music after demo time
// `after` and before `before`, so that what the scenes carry over is what a screen at that rate shows.
void drawFramesBetween(double after, double before, double framesASecond);

// Draws, without reading them back, the frames a screen shows after demo time `after` and before
// `before` wherever the trail carries frames forward, so that the frame drawn next at `before` is
// the one a viewer sees. Elsewhere it draws nothing.
void drawFramesCarriedInto(double after, double before);
