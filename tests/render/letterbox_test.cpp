// The letterboxed band for the monitor shapes and the modes people pick.
#include <gtest/gtest.h>

#include <cstdlib>

#include "render/letterbox.h"

namespace {
// Each case gives a screen size, the mode's fraction of the height, and the band expected back.
// Every expected band spans the full width and sits centred: 1024 x 768 at 0.75 gives 576 rows and
// (768 - 576) / 2 = 96 rows below.
struct LetterboxCase {
    int32_t width, height;
    float viewportFraction;
    ViewportRect band;
};

TEST(Letterbox, BandForShapesAndModes) {
    const LetterboxCase cases[] = {
        {1024, 768, 0.75f, {0, 96, 1024, 576}},
        {1280, 800, 0.9f, {0, 40, 1280, 720}}, // float products: 800 * 0.9f is 720, not 719
        {1280, 720, 1.0f, {0, 0, 1280, 720}},
        {1280, 1024, 0.75f, {0, 128, 1280, 768}},
        {640, 480, 0.75f, {0, 60, 640, 360}},
        {1680, 1050, 0.9f, {0, 52, 1680, 945}},
        {1920, 1080, 1.0f, {0, 0, 1920, 1080}},
    };
    for (const LetterboxCase& c : cases) {
        const ViewportRect band = letterboxViewport(c.width, c.height, c.viewportFraction);
        EXPECT_EQ(band.x, c.band.x);
        // Only the y and height checks carry the case, since x and width are 0 and the full width
        // in every row.
        EXPECT_EQ(band.y, c.band.y) << c.width << " x " << c.height << " at " << c.viewportFraction;
        EXPECT_EQ(band.width, c.band.width);
        EXPECT_EQ(band.height, c.band.height) << c.width << " x " << c.height << " at " << c.viewportFraction;
    }
}

TEST(Letterbox, BarsAreEqualWithinAPixel) {
    for (int32_t height : {480, 600, 768, 800, 864, 900, 960, 1024, 1050}) {
        for (float fraction : {0.75f, 0.9f, 1.0f}) {
            const ViewportRect band = letterboxViewport(1280, height, fraction);
            // The other bar is whatever rows remain beyond the band; with an odd leftover the two
            // bars differ by one, e.g. 1050 at 0.9 leaves 105 rows, split as 52 and 53.
            const int32_t topBar = height - band.y - band.height;
            EXPECT_GE(band.y, 0);
            EXPECT_LE(std::abs(topBar - band.y), 1) << height << " at " << fraction;
        }
    }
}
} // namespace
