// The setup dialog's content and its answer: the mode lines, the shapes and the logo go to the
// platform's dialog; Run writes the settings.
#include "platform/setup_dialog.h"
#include "platform/errors.h"
#include "platform/video.h"
#include "resources/logo.h"
#include "shell/setup.h"
#include "shell/setup_choices.h"

namespace {
DisplayMode modes[kMaxDisplayModes];
ModeLine modeLines[kMaxDisplayModes];
const char* modeTexts[kMaxDisplayModes];
int32_t modeItems[kMaxDisplayModes];

// The display's modes as the dialog lists them; none where the platform offers no choice (a
// browser shows in its own window, mode number 0).
int32_t listModes() {
    if (!platformHasDisplayModes()) return 0;
    const int32_t modeCount = readDisplayModes(modes, kMaxDisplayModes);
    const int32_t lineCount = listDisplayModes(modes, modeCount, modeLines, kMaxDisplayModes);
    for (int32_t i = 0; i < lineCount; ++i) {
        modeTexts[i] = modeLines[i].text;
        modeItems[i] = modeLines[i].modeNumber;
    }
    return lineCount;
}
} // namespace

int32_t runSetupDialog() {
    if (!platformSetupDialogAvailable()) {
        fatalError("The setup dialog needs a display, and none could be opened");
        return kDialogExit;
    }
    if (!platformInitVideo()) fatalErrorf("Could not start the video system: %s", platformVideoError());
    const SetupDialogContent content{"Vaskorine",   logoPixels(), kLogoWidth, kLogoHeight,
                                     kLogoRowBytes, modeTexts,    modeItems,  listModes(),
                                     kShapeNames,   kShapeCount,  true};
    SetupDialogAnswer answer{};
    platformRunSetupDialog(content, &answer);
    if (!answer.run) return kDialogExit;

    SetupChoice choice{answer.fullscreen, answer.loopMusic, answer.antiAlias, answer.modeItem,
                       answer.shapeItem};
    if (!platformHasDisplayModes()) {
        choice.modeNumber = 0;
    } else if (!answer.modeSelected) {
        fatalError("Error 7678");
    }
    if (!answer.shapeSelected) fatalError("Error 9822");
    applySetupChoice(choice);
    return kDialogRun;
}
