// The one place that includes the GL headers: desktop OpenGL through libepoxy, which resolves the
// entry points of whatever context is current; OpenGL ES 3 under Emscripten (WebGL 2). The program
// uses only what OpenGL 3.3 core and OpenGL ES 3.0 have in common.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <cstdint>

// The desktop and ES enumerants the program needs under one name where they differ.
#ifndef GL_DEPTH_COMPONENT16
#define GL_DEPTH_COMPONENT16 0x81A5
#endif

// 1 when name is one of the current context's extensions, else 0.
int32_t hasExtension(const char* name);
// The same test on a space-separated list; false when either string is missing.
bool extensionListed(const char* extensions, const char* name);
