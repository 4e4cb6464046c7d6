// The tree-crown atlas, 1 column x 4 rows of 128-pixel cells. The crowns are drawn at random
// angles, so they are lit from their middle rather than from one side; their alpha is cut at 128
// by the loader, so each crown is a solid shape with a sharp, lumpy outline.
#include <cmath>

#include "det_math.h"
#include "media_images.h"
#include "noise.h"

namespace mkdata {

namespace {

constexpr int kCell = 128;

struct Crown {
    Rgb dark, light;
};

constexpr Crown kCrowns[4] = {
    {{0.06f, 0.22f, 0.05f}, {0.42f, 0.72f, 0.22f}}, // broadleaf
    {{0.02f, 0.14f, 0.08f}, {0.20f, 0.50f, 0.28f}}, // conifer
    {{0.18f, 0.28f, 0.03f}, {0.72f, 0.80f, 0.25f}}, // clustered, yellow-green
    {{0.30f, 0.08f, 0.02f}, {1.00f, 0.62f, 0.18f}}, // autumn
};

// Outline radius of crown `kind` at `angle`, in cell units (1 = half the cell).
double outline(int kind, double angle) {
    switch (kind) {
    case 0:
        return 0.70 + 0.07 * detSin(7.0 * angle) + 0.04 * detSin(3.0 * angle + 1.0);
    case 1: {
        double s = std::fabs(detSin(4.5 * angle));
        return 0.45 + 0.42 * s * s;
    }
    case 2:
        return 0.64 + 0.13 * std::fabs(detSin(2.5 * angle + 0.4)) + 0.03 * detSin(11.0 * angle);
    default:
        return 0.68 + 0.09 * detSin(5.0 * angle + 0.7) + 0.05 * detSin(9.0 * angle);
    }
}

// Signed inside measure: positive inside the outline, in cell units.
double inside(int kind, double x, double y) {
    double r = std::sqrt(x * x + y * y);
    double wobble = (fractalNoise(x * 6.0 + kind * 17.0, y * 6.0, 1.0, 3, 0.5, 4211) - 0.5) * 0.08;
    return outline(kind, detAtan2(y, x)) + wobble - r;
}

Rgb crownColour(int kind, double x, double y) {
    double r = std::sqrt(x * x + y * y);
    double leaves = fractalNoise(x * 14.0 + kind * 5.0, y * 14.0, 3.0, 4, 0.6, 977);
    double clumps = fractalNoise(x * 4.0, y * 4.0 + kind * 9.0, 7.0, 3, 0.5, 1307);
    double light = clamp01(1.05 - r * 0.9) * (0.55 + 0.45 * clumps) + (leaves - 0.5) * 0.5;
    return lerp(kCrowns[kind].dark, kCrowns[kind].light, float(clamp01(light)));
}

} // namespace

Image makeTreeAtlasColourImage() {
    Image image = makeImage(kCell, 4 * kCell);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            int kind = y / kCell;
            double cx = (double(x) + 0.5) / kCell * 2.0 - 1.0,
                   cy = (double(y % kCell) + 0.5) / kCell * 2.0 - 1.0;
            setPixel(image, x, y, crownColour(kind, cx, cy));
        }
    return image;
}

Image makeTreeAtlasAlphaImage() {
    Image image = makeImage(kCell, 4 * kCell);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            int kind = y / kCell;
            double cx = (double(x) + 0.5) / kCell * 2.0 - 1.0,
                   cy = (double(y % kCell) + 0.5) / kCell * 2.0 - 1.0;
            // A ramp of about three pixels across the outline: clean after the 128 threshold.
            double a = clamp01(0.5 + inside(kind, cx, cy) * kCell / 2.0 / 3.0);
            setPixel(image, x, y, grey(float(a)));
        }
    return image;
}

} // namespace mkdata
