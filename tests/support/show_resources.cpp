// The show's start-up resources for tests that run real frames.
#include "show_resources.h"

#include "assets/texture.h"
#include "render/shaders.h"
#include "shell/precalculate.h"

void prepareShowResources() {
    makeStartupTextures();
    initShaders();
    precalculate();
}
