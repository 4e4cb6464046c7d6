// The setup dialog as the platform shows it: a logo, the display-mode list, the monitor shapes,
// three options, Exit and Run. What the lines say and what Run does with the answer is the
// shell's. Defined in setup_dialog.cpp (GTK 3) and web/setup_form.cpp (the page's form).
#pragma once

#include <cstdint>

struct SetupDialogContent {
    const char* caption;
    const uint8_t* logoPixels; // RGB rows, top first
    int32_t logoWidth, logoHeight, logoRowBytes;
    const char* const* modeTexts; // modeCount lines; the first is selected
    const int32_t* modeItems;     // each line's item data
    int32_t modeCount;
    const char* const* shapeTexts; // shapeCount lines, item data = index; the first is selected
    int32_t shapeCount;
    bool fullscreenChecked; // the Fullscreen box when the dialog opens
};

// What the controls held when the dialog was left.
struct SetupDialogAnswer {
    bool run; // Run; otherwise Exit, a closed dialog or a stop signal
    bool fullscreen;
    bool loopMusic;
    bool antiAlias;
    bool modeSelected; // a mode line was selected, its item data in modeItem
    int32_t modeItem;
    bool shapeSelected; // a shape line was selected, its item data in shapeItem
    int32_t shapeItem;
};

// False when the dialog cannot be shown, because no display can be opened.
bool platformSetupDialogAvailable();

// True where the viewer picks a display mode from a list; a browser shows in its own window.
bool platformHasDisplayModes();

// Shows the dialog and returns once it has been left; the show is started from its Run, which is
// the viewer's gesture that lets a browser play sound and go full screen.
void platformRunSetupDialog(const SetupDialogContent& content, SetupDialogAnswer* answer);

// A start asked for from outside the dialog (the web page's address): the demo time to start
// at and whether to hold it there as the Pause key does. False when none was asked for; the
// desktop program takes no command line, so there it is always false.
bool platformStartRequest(float* patterns, bool* frozen);
