// Esc ends the show; every other key goes to the demo clock's navigation.
#include "shell/keys.h"

#include "shell/app.h"

void handleKeyDown(PlatformKey key) {
    if (key == PlatformKey::Escape) {
        quitRequested += 1;
        return;
    }
    handleNavigationKey(key);
}
