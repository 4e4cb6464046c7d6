// Scene: the planet. NOT BUILT YET: until it is, a flat picture in its own dark colour stands
// in for it, so that the schedule, the cross-fades and the texts can be seen.
#include "render/render_flags.h"
#include "scenes/scene_picture.h"
#include "scenes/scenes.h"

void drawPlanetScene(float, float, const float*, int32_t, int32_t captureFlags, Texture* target) {
    beginScenePicture();
    fillScreen(0.02f, 0.12f, 0.16f, 1.0f, 0);
    presentScenePicture(target);
    fillAlpha(1.0f, 0);
    copySceneOut(captureFlags, target);
}
