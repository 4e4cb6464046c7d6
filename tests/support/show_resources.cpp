// The show's start-up resources for tests that run real frames.
#include "show_resources.h"

#include "shell/precalculate.h"

void prepareShowResources() {
    makeShowResources();
}
