// The one place that includes the GL headers: desktop OpenGL through libepoxy, which resolves the
// entry points of whatever context is current; OpenGL ES 3 under Emscripten (WebGL 2). The program
// uses only what OpenGL 3.3 core and OpenGL ES 3.0 have in common.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
