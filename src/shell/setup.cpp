// The set-up sequence's first part: the dialog, the window and GL context with the driver checks.
#include <cstdlib>

#include "platform/errors.h"
#include "shell/app.h"
#include "shell/setup.h"
#include "shell/setup_choices.h"
#include "shell/window.h"

void runSetup() {
    const int32_t choice = runSetupDialog();
    stopIfSignalled();
    if (choice != kDialogRun) std::exit(0);
    if (!createFirstWindow(fullscreen, 16, kWindowTitle, 0, 0))
        fatalError("Error occured while creating a window!");
    checkExtensions();
    checkFramebufferAlpha();
}
