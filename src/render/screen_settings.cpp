// The screen settings with their start-up values.
#include "render/screen_settings.h"

int32_t antiAlias = 0;
float aspectRatio = 4.0f / 3.0f;
float viewportFraction = 0.75f;
int32_t screenWidth = 0;
int32_t screenHeight = 0;
int32_t demoRunning = 0;
