// The program-wide settings and run state, with their start-up values.
#include "shell/app.h"

int32_t fullscreen = 1;
int32_t loopMusic = 0;
int32_t antiAlias = 0;
int32_t displayModeIndex = 0;
float aspectRatio = 4.0f / 3.0f;
float viewportFraction = 0.75f;
int32_t screenWidth = 0;
int32_t screenHeight = 0;
std::atomic<int32_t> quitRequested{0};
int32_t demoRunning = 0;
