// The shared start and end of a scene's picture.
#include "scenes/scene_picture.h"

#include "assets/texture.h"
#include "platform/gl.h"
#include "render/render_flags.h"
#include "render/texture_binding.h"
#include "scenes/scenes.h"
#include "text/overlay.h"

void beginScenePicture() {
    beginScene(blackColour);
    currentRenderTarget = screenCopyA;
}

void presentScenePicture(Texture* target) {
    copyScreenToTexture(screenCopyA);
    glClear(GL_COLOR_BUFFER_BIT);
    currentRenderTarget = target;
    drawOverlayScaled(screenCopyA, 1.0f, 1.0f, 1.0f, 1.0f, 0);
}

void copySceneOut(int32_t captureFlags, Texture* target) {
    if ((captureFlags & SCENE_COPY_OUT) && target) copyScreenToTexture(target);
}
