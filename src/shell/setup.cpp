// The set-up sequence: the dialog, then the window and GL context with the driver checks.
#include <cstdlib>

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
    // Set-up steps 5 to 7 come here, in this order, as they are built: the two 128 x 128
    // start-up textures, the white texture, and the shader system (initShaders).
}
