// The setup dialog and the set-up sequence that follows it.
// Defined in setup_dialog.cpp and setup.cpp.
#pragma once

#include <cstdint>

// Runs the modal setup dialog; kDialogRun after Run (the settings are written), else kDialogExit.
int32_t runSetupDialog();

// The dialog, then the window and GL context with the driver checks; prepareShow (app.h) makes
// the rest. Leaving the dialog any other way than Run ends the process with status 0.
void runSetup();
