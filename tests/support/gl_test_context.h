// A real GL context for tests, in a visible window on the X display (Xvfb in CI).
#pragma once

// Opens the window once per process, double-buffered RGBA with 8 alpha and 16 depth bits like
// the show's, makes its context current, sets screenWidth/screenHeight to the window size, and
// fetches the multitexture entry points. Later calls with another size resize the window.
void openTestGlContext(int width = 640, int height = 480);

// Presents the back buffer (what the show's swap does).
void swapTestWindow();
