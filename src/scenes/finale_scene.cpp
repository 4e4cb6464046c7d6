// Scene: the blob chain finale. NOT BUILT YET: until it is, a flat picture in its own dark colour stands
// in for it, so that the schedule, the cross-fades and the texts can be seen.
#include "scenes/placeholder_picture.h"
#include "scenes/scenes.h"

void drawFinaleScene(float, float, const float*, int32_t, int32_t captureFlags, Texture* target) {
    drawPlaceholderPicture(0.04f, 0.06f, 0.22f, captureFlags, target);
}
