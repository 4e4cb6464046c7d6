// Presenting the back buffer of the window whose GL context is current.
#include "platform/platform.h"
#include "platform/windows/win32.h"

void platformSwapBuffers() {
    SwapBuffers(wglGetCurrentDC());
}
