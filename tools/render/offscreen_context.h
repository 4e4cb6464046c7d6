// The renderer's GL context and the offscreen framebuffer the show draws into.
#pragma once

#include "render_options.h"

// Makes an OpenGL 3.3 core context (EGL with no display first when the choice allows,
// else a hidden window of the window system), then an offscreen framebuffer of width x height
// as the show's frame buffer: RGBA with 8 alpha bits and a 16-bit depth buffer, no stencil.
// False after a message on standard error: no context, or a size the driver cannot draw.
bool createOffscreenContext(int width, int height, ContextChoice choice);

// "EGL" or "window system": which way the context was made.
const char* offscreenContextName();
