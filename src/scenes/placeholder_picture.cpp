// A stand-in picture for scenes that are not built yet, delivered through screen copy A like a real one.
#include "scenes/placeholder_picture.h"

#include "assets/texture.h"
#include "platform/gl.h"
#include "render/render_flags.h"
#include "render/texture_binding.h"
#include "scenes/scenes.h"
#include "text/overlay.h"

void drawPlaceholderPicture(float red, float green, float blue, int32_t captureFlags, Texture* target) {
    beginScene(blackColour);
    currentRenderTarget = screenCopyA;
    fillScreen(red, green, blue, 1.0f, 0);
    copyScreenToTexture(screenCopyA);
    glClear(GL_COLOR_BUFFER_BIT);
    currentRenderTarget = target;
    drawOverlayScaled(screenCopyA, 1.0f, 1.0f, 1.0f, 1.0f, 0);
    fillAlpha(1.0f, 0);
    if ((captureFlags & SCENE_COPY_OUT) && target) copyScreenToTexture(target);
}
