// The one place that includes the OpenGL, extension and GLU headers, and what the program asks the
// driver directly: the entry points it fetches (gl_entry_points.cpp) and its extension list
// (gl_extensions.cpp).
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cstdint>

// Multitexture entry points and glTexImage3D, fetched from the driver at start-up; the renderer
// calls them through these pointers. Null until fetched, or when the driver lacks them.
extern PFNGLACTIVETEXTUREARBPROC activeTextureARB;
extern PFNGLCLIENTACTIVETEXTUREARBPROC clientActiveTextureARB;
extern PFNGLMULTITEXCOORD2FARBPROC multiTexCoord2fARB;
extern PFNGLTEXIMAGE3DPROC texImage3D;

// Fetches the four entry points above from the current context's driver.
void fetchEntryPoints();

// 1 when name is a whole space-separated word of the current context's GL_EXTENSIONS, else 0.
int32_t hasExtension(const char* name);
// The same test on a given string; false when either string is missing.
bool extensionListed(const char* extensions, const char* name);
