// The desktop's frame loop: as fast as the driver presents, no limiter.
#include "platform/platform.h"

void platformRunFrames(bool (*step)()) {
    while (step()) {
    }
}
