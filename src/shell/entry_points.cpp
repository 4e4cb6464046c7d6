// The GL entry points fetched from the current context.
#include <SDL2/SDL.h>

#include "shell/app.h"

PFNGLACTIVETEXTUREARBPROC activeTextureARB = nullptr;
PFNGLCLIENTACTIVETEXTUREARBPROC clientActiveTextureARB = nullptr;
PFNGLMULTITEXCOORD2FARBPROC multiTexCoord2fARB = nullptr;
PFNGLTEXIMAGE3DPROC texImage3D = nullptr;
