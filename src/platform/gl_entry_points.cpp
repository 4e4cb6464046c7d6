// The GL entry points fetched from the driver.
#include "platform/gl.h"
#include "platform/video.h"

// Each stays null until fetchEntryPoints runs, and after it if the driver lacks that name.
PFNGLACTIVETEXTUREARBPROC activeTextureARB = nullptr;
PFNGLCLIENTACTIVETEXTUREARBPROC clientActiveTextureARB = nullptr;
PFNGLMULTITEXCOORD2FARBPROC multiTexCoord2fARB = nullptr;
PFNGLTEXIMAGE3DPROC texImage3D = nullptr;

// Looks up each function by its GL name and casts it to that prototype; a second call overwrites
// all four.
void fetchEntryPoints() {
    texImage3D = reinterpret_cast<PFNGLTEXIMAGE3DPROC>(platformGetProcAddress("glTexImage3D"));
    multiTexCoord2fARB =
        reinterpret_cast<PFNGLMULTITEXCOORD2FARBPROC>(platformGetProcAddress("glMultiTexCoord2fARB"));
    activeTextureARB =
        reinterpret_cast<PFNGLACTIVETEXTUREARBPROC>(platformGetProcAddress("glActiveTextureARB"));
    clientActiveTextureARB =
        reinterpret_cast<PFNGLCLIENTACTIVETEXTUREARBPROC>(platformGetProcAddress("glClientActiveTextureARB"));
}
