// A real GL context for tests, in a visible window on the X display (Xvfb in CI).
#pragma once

// Opens the window once per process, double-buffered RGBA with 8 alpha and 16 depth bits and an
// OpenGL 3.3 core context like the show's with the show's program variants compiled, makes the
// context current and the window the screen the drawing state targets, and sets screenWidth/screenHeight to
// the window size. Later calls with another size resize the window.
void openTestGlContext(int width = 640, int height = 480);

// Presents the back buffer (what the show's swap does).
void swapTestWindow();
