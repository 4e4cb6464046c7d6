// The setup dialog as the page's form: the shape, Fullscreen, Loop and Anti-alias, Exit and Run.
#include <emscripten.h>

#include "platform/setup_dialog.h"
#include "platform/web/page.h"

namespace {
// How often the waiting start-up looks at the form.
constexpr unsigned kFormPollMilliseconds = 50;
} // namespace

bool platformSetupDialogAvailable() {
    return true;
}

bool platformHasDisplayModes() {
    return false;
}

bool platformStartRequest(float* patterns, bool* frozen) {
    int32_t frozenFlag = 0;
    if (!webStartRequest(patterns, &frozenFlag)) return false;
    *frozen = frozenFlag != 0;
    return true;
}

void platformRunSetupDialog(const SetupDialogContent& content, SetupDialogAnswer* answer) {
    *answer = SetupDialogAnswer{};
    webOpenForm(content.caption, content.logoPixels, content.logoWidth, content.logoHeight,
                content.logoRowBytes, content.shapeTexts, content.shapeCount,
                content.fullscreenChecked ? 1 : 0);
    int32_t choices[5] = {};
    int state = 0;
    while ((state = webFormState(choices)) == 0)
        emscripten_sleep(kFormPollMilliseconds);
    answer->run = state == 1;
    answer->fullscreen = choices[0] != 0;
    answer->loopMusic = choices[1] != 0;
    answer->antiAlias = choices[2] != 0;
    answer->shapeSelected = choices[3] != 0;
    answer->shapeItem = choices[4];
}
