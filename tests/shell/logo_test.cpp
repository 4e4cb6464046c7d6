// The setup dialog's logo: white lettering on black, within its 320 x 100 picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "resources/logo.h"

namespace {
TEST(Logo, WhiteLetteringOnBlackWithAMargin) {
    const uint8_t* pixels = logoPixels();
    int left = kLogoWidth, right = -1, top = kLogoHeight, bottom = -1, white = 0;
    for (int y = 0; y < kLogoHeight; ++y) {
        for (int x = 0; x < kLogoWidth; ++x) {
            const uint8_t* pixel = pixels + y * kLogoRowBytes + x * 3;
            ASSERT_EQ(pixel[0], pixel[1]) << x << ", " << y << " is not grey";
            ASSERT_EQ(pixel[1], pixel[2]) << x << ", " << y << " is not grey";
            if (pixel[0] == 255) ++white;
            if (pixel[0] == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Lettering across most of the width, centred, and clear of every edge.
    EXPECT_GT(left, 2);
    EXPECT_LT(right, kLogoWidth - 3);
    EXPECT_GT(top, 2);
    EXPECT_LT(bottom, kLogoHeight - 3);
    EXPECT_GT(right - left, kLogoWidth * 3 / 4);
    EXPECT_LE(std::abs((left + right) / 2 - kLogoWidth / 2), 2);
    // Solid strokes, mostly black ground.
    EXPECT_GT(white, kLogoWidth * kLogoHeight / 20);
    EXPECT_LT(white, kLogoWidth * kLogoHeight / 3);
}

} // namespace
