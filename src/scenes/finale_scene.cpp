// Scene: the blob chain finale. NOT BUILT YET: until it is, a flat picture in its own dark colour
// stands in for it, fading to black from local time 8.5 to 9 as the show's end does.
#include <algorithm>

#include "render/render_flags.h"
#include "scenes/scene_picture.h"
#include "scenes/scenes.h"

void drawFinaleScene(float t, float, const float*, int32_t, int32_t captureFlags, Texture* target) {
    const float fade = std::clamp(1.0f - (t - 8.5f) * 2.0f, 0.0f, 1.0f);
    beginScenePicture();
    fillScreen(0.04f * fade, 0.06f * fade, 0.22f * fade, 1.0f, 0);
    presentScenePicture(target);
    fillAlpha(1.0f, 0);
    copySceneOut(captureFlags, target);
}
