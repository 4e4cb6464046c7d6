// The letterbox numbers, which every letterboxed viewport uses.
#include "render/letterbox.h"

ViewportRect letterboxViewport(int32_t screenWidth, int32_t screenHeight, float viewportFraction) {
    // Single-precision products, truncated: 800 * 0.9f rounds to exactly 720 in float, where a
    // double product would truncate to 719.
    const float height = static_cast<float>(screenHeight);
    return ViewportRect{0, static_cast<int32_t>(height * (1.0f - viewportFraction) * 0.5f), screenWidth,
                        static_cast<int32_t>(height * viewportFraction)};
}
