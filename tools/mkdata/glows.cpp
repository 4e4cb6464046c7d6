// Soft additive and alpha-blended sprites: the flare, the atmosphere disc and the puff.
#include <cmath>

#include "det_math.h"
#include "media_images.h"
#include "noise.h"

namespace mkdata {

namespace {

// Pixel centre to -1..1 coordinates, y down.
inline double unitX(int x, int width) {
    return (double(x) + 0.5) / double(width) * 2.0 - 1.0;
}

// Sprite edges must be black (or transparent) so that the quads' borders never show.
inline double edgeWindow(double r) {
    return 1.0 - smoothstep(0.72, 0.98, r);
}

// Shape of the atmosphere disc: a thin bright rim round a veiled, banded inside.
struct AtmosSample {
    Rgb colour;
    double alpha;
};

AtmosSample atmosAt(double x, double y) {
    double r = std::sqrt(x * x + y * y);
    double angle = detAtan2(y, x);
    constexpr double kRim = 0.72;
    double rimDistance = (r - kRim) / 0.06;
    double rim = detExp(-rimDistance * rimDistance);
    double halo = r > kRim ? detExp(-(r - kRim) * (r - kRim) / 0.012) : 1.0;
    // Swirling bands: noise in polar coordinates, twisted so that the spin reads clearly.
    double twist = angle + 2.2 * r;
    double bands = fractalNoise(detCos(twist) * 2.2 + 5.0, detSin(twist) * 2.2 + 5.0, r * 5.0, 5, 0.55, 71);
    double streaks = 0.5 + 0.5 * detSin(r * 34.0 + bands * 6.0);
    double inside = r < kRim ? 1.0 : 0.0;
    double body = inside * (0.30 + 0.45 * bands * streaks) * smoothstep(0.0, 0.5, r + 0.25);
    double alpha = clamp01(body + rim * 0.95 + halo * (1.0 - inside) * 0.55) * edgeWindow(r);
    Rgb deep{0.10f, 0.35f, 0.85f}, light{0.70f, 0.95f, 1.00f}, white{1.0f, 1.0f, 1.0f};
    Rgb colour = lerp(deep, light, float(clamp01(bands * 1.3 - 0.1)));
    colour = lerp(colour, white, float(clamp01(rim * 0.9)));
    if (r > kRim) colour = lerp(Rgb{0.25f, 0.55f, 1.0f}, white, float(rim));
    return {colour, alpha};
}

// A cumulus-like puff: a round soft body with lumpy edges, densest in the middle but with no flat
// opaque plateau, so that a cloud of them builds up gradually instead of saturating after a few
// layers.
double puffDensity(double x, double y, uint32_t seed) {
    double r = std::sqrt(x * x + y * y);
    double n = fractalNoise(x * 1.8 + 11.0, y * 1.8 + 3.0, 0.5, 3, 0.5, seed);
    double d = 1.0 - r * (1.25 - 0.5 * n);
    return smoothstep(0.0, 1.0, d) * edgeWindow(r);
}

// Fine structure inside the puff, kept faint: enough to break up a flat fill, not a sponge.
double puffGrain(double x, double y, uint32_t seed) {
    return fractalNoise(x * 3.5 + 5.0, y * 3.5 + 9.0, 1.5, 4, 0.5, seed);
}

} // namespace

Image makeFlareImage() {
    Image image = makeImage(128, 128);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            double dx = unitX(x, image.width), dy = unitX(y, image.height);
            double r2 = dx * dx + dy * dy, r = std::sqrt(r2);
            double core = detExp(-r2 / 0.004);
            double inner = detExp(-r2 / 0.03);
            double halo = detExp(-r2 / 0.18) * 0.45;
            double w = edgeWindow(r);
            Rgb c = add(add(scale(Rgb{1.0f, 0.98f, 0.92f}, float(core)),
                            scale(Rgb{0.95f, 0.90f, 1.0f}, float(inner * 0.7))),
                        scale(Rgb{0.45f, 0.60f, 1.0f}, float(halo)));
            setPixel(image, x, y, scale(c, float(w)));
        }
    }
    return image;
}

Image makeAtmosColourImage() {
    Image image = makeImage(256, 256);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            setPixel(image, x, y, atmosAt(unitX(x, 256), unitX(y, 256)).colour);
    return image;
}

Image makeAtmosAlphaImage() {
    Image image = makeImage(256, 256);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            setPixel(image, x, y, grey(float(atmosAt(unitX(x, 256), unitX(y, 256)).alpha)));
    return image;
}

Image makeAtmosImage() {
    // The disc composed over black, as a preview of the pair.
    Image image = makeImage(256, 256);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            AtmosSample s = atmosAt(unitX(x, 256), unitX(y, 256));
            setPixel(image, x, y, scale(s.colour, float(s.alpha)));
        }
    return image;
}

Image makePuffColourImage() {
    Image image = makeImage(128, 128);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            double dx = unitX(x, 128), dy = unitX(y, 128);
            double d = puffDensity(dx, dy, 313);
            // Lit through its thick middle, blue in its thin edges: each puff reads as a soft ball.
            // Blue keeps even the bright middles low in luminance, so that the white title still
            // stands out from a cloud of them.
            double light = clamp01(smoothstep(0.0, 0.9, d) * (0.8 + 0.4 * puffGrain(dx, dy, 314)));
            Rgb edge{0.22f, 0.32f, 0.60f}, middle{0.50f, 0.62f, 0.88f};
            setPixel(image, x, y, lerp(edge, middle, float(light)));
        }
    return image;
}

Image makePuffAlphaImage() {
    Image image = makeImage(128, 128);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            setPixel(image, x, y, grey(float(puffDensity(unitX(x, 128), unitX(y, 128), 313) * 0.5)));
    return image;
}

} // namespace mkdata
