// The shared start and end of a scene's picture.
#include "scenes/scene_picture.h"

#include "assets/texture.h"
#include "render/render_flags.h"
#include "render/render_state.h"
#include "render/shaders.h"
#include "render/texture_binding.h"
#include "scenes/scenes.h"
#include "shell/app.h"

const Texture* frameEndImage = nullptr;

void beginScenePicture() {
    beginScene(nullptr);
    currentRenderTarget = screenCopyA;
    clearFrame(blackColour);
    // Where the window ends before the copy does, the outlines meet depth 0, as they always have:
    // a dark rim along those edges of the picture.
    clearDepthBeyond(screenWidth, screenHeight);
}

void presentScenePicture(Texture* target, const float* tint, bool alphaFill) {
    copyScreenToTexture(screenCopyA);
    currentRenderTarget = target;
    clearTarget(true, false);
    presentPicture(screenCopyA, 1.0f, tint, alphaFill, target ? nullptr : frameEndImage);
}

void copySceneOut(int32_t captureFlags, Texture* target) {
    if ((captureFlags & SCENE_COPY_OUT) && target) copyScreenToTexture(target);
}
