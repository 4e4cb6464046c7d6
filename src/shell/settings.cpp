// The program-wide settings and run state, with their start-up values.
#include "shell/app.h"

int32_t fullscreen = 1;
int32_t loopMusic = 0;
int32_t displayModeIndex = 0;
std::atomic<int32_t> quitRequested{0};
