// The set-up sequence: the dialog, the window and GL context with the driver checks, the first
// textures and the shader system.
#include <cstdlib>

#include "assets/texture.h"
#include "render/shaders.h"
#include "shell/app.h"
#include "shell/setup.h"
#include "shell/setup_choices.h"
#include "shell/window.h"

void runSetup() {
    if (runSetupDialog() != kDialogRun) std::exit(0);
    if (!createFirstWindow(fullscreen, 16, kWindowTitle, 0, 0))
        fatalError("Error occured while creating a window!");
    checkExtensions();
    checkFramebufferAlpha();
    // The two 128 x 128 start-up textures and the white texture: the loading bar's first steps.
    makeStartupTextures();
    initShaders();
}
