// The screen the show draws on and how its picture sits there: chosen by the setup dialog and the
// window, read by the viewport rule, the camera and the render targets. Defined in
// screen_settings.cpp.
#pragma once

#include <cstdint>

extern int32_t antiAlias;      // 0/1; cleared when multisampling is unavailable
extern float aspectRatio;      // monitor shape: 4/3, 16/10 or 16/9
extern float viewportFraction; // share of the window height the 16:9 picture takes: 0.75, 0.9, 1.0

// Size of the chosen display mode, which is also the window's client size.
extern int32_t screenWidth;
extern int32_t screenHeight;

// 0 during set-up and precalculation, 1 once the music starts.
extern int32_t demoRunning;
