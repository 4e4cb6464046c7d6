// Scene: the growing cube opening. NOT BUILT YET: until it is, a flat picture in its own dark colour stands
// in for it, so that the schedule, the cross-fades and the texts can be seen.
#include "scenes/placeholder_picture.h"
#include "scenes/scenes.h"

void drawOpeningScene(float, float, const float*, int32_t, int32_t captureFlags, Texture* target) {
    drawPlaceholderPicture(0.10f, 0.05f, 0.20f, captureFlags, target);
}
