// The shared start and end of a scene's picture.
#include "scenes/scene_picture.h"

#include "assets/texture.h"
#include "render/render_flags.h"
#include "render/render_state.h"
#include "render/screen_settings.h"
#include "render/shaders.h"
#include "render/texture_binding.h"
#include "scenes/scenes.h"
#include "text/overlay.h"

const Texture* frameEndImage = nullptr;

void beginScenePicture() {
    beginScene(nullptr);
    currentRenderTarget = screenCopyA;
    // With anti-aliasing the scene draws into several samples a pixel until the edge pass.
    renderState.multisampled = true;
    clearFrame(blackColour);
    // Where the window ends before the copy does, the outlines meet depth 0, as they always have:
    // a dark rim along those edges of the picture.
    clearDepthBeyond(screenWidth, screenHeight);
}

void presentScenePicture(Texture* target, const float* tint, bool alphaFill) {
    copyScreenToTexture(screenCopyA);
    currentRenderTarget = target;
    clearTarget(true, false);
    const Texture* image = target ? nullptr : frameEndImage;
    if (!tint) {
        presentPicture(screenCopyA, 1.0f, alphaFill, image);
        return;
    }
    // A tint is a multiplying fill of its own: the shaders round it to the frame buffer's bits
    // otherwise than the blending does, and the image's multiply comes after it.
    presentPicture(screenCopyA, 1.0f, alphaFill, nullptr);
    fillScreen(tint[0], tint[1], tint[2], 1.0f, RF_MULTIPLY | RF_NO_DEPTH_TEST);
    if (image) drawOverlay(image, 1.0f, RF_MULTIPLY);
}

void copySceneOut(int32_t captureFlags, Texture* target) {
    if ((captureFlags & SCENE_COPY_OUT) && target) copyScreenToTexture(target);
}
