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

// A cumulus puff: a ring of lumpy lobes round a clear middle, each lobe bright in its heart and
// deep blue where it thins out and a screen full of them
// still reads as a cloud with depth. The middle is the thinnest part: the camera flies through
// the cloud, and a puff passing close by fills the view with its middle, which then veils the
// picture a little instead of changing its brightness at a stroke.
struct PuffSample {
    Rgb colour;
    double alpha;
};

double puffLobes(double x, double y) {
    constexpr int kLobes = 5;
    double clear = 1.0;
    for (int k = 0; k < kLobes; ++k) {
        const double angle = kTwoPi * (k + 0.15 * detSin(k * 2.3)) / kLobes;
        const double reach = 0.27 + 0.09 * detSin(k * 1.7 + 0.4);
        const double radius = 0.35 + 0.07 * detCos(k * 2.9);
        const double dx = x - reach * detCos(angle), dy = y - reach * detSin(angle);
        const double q = (dx * dx + dy * dy) / (radius * radius);
        const double ball = q < 1.0 ? (1.0 - q) * (1.0 - q) : 0.0;
        clear *= 1.0 - ball;
    }
    const double r2 = x * x + y * y;
    // The middle is clear: a close puff opens round the camera instead of veiling the view.
    return clamp01(1.0 - clear) * smoothstep(0.01, 0.10, r2);
}

double puffDensity(double x, double y) {
    const double n = fractalNoise(x * 2.6 + 11.0, y * 2.6 + 3.0, 0.5, 4, 0.5, 313);
    const double r = std::sqrt(x * x + y * y);
    const double raw = puffLobes(x, y) * smoothstep(0.2, 0.75, n) * 1.6;
    return (1.0 - detExp(-2.2 * raw)) * edgeWindow(r);
}

PuffSample puffAt(double x, double y) {
    const double d = puffDensity(x, y);
    // Lit from the front: the lumps of each lobe catch the light, the creases between them and
    // the thin parts round the edges stay a deep, see-through blue. The same all round, since every
    // puff is drawn turned by an angle of its own. The lumps are small enough that a puff passing
    // close to the camera still shows a few of them.
    const double lumps = fractalNoise(x * 6.0 + 2.0, y * 6.0 + 5.0, 3.5, 2, 0.45, 315);
    const double light = smoothstep(0.15, 0.85, d) * smoothstep(0.32, 0.70, lumps);
    const Rgb shade{0.05f, 0.07f, 0.24f}, lit{0.66f, 0.76f, 1.00f};
    return {lerp(shade, lit, float(light)), clamp01(d * 0.75)};
}

} // namespace

// A flare is drawn small and in thousands: a hot core, a wide coloured glow and four faint rays,
// so that the stream reads as light even where fog dims it, without the cores burning out.
Image makeFlareImage() {
    Image image = makeImage(128, 128);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            double dx = unitX(x, image.width), dy = unitX(y, image.height);
            double r2 = dx * dx + dy * dy, r = std::sqrt(r2);
            double core = detExp(-r2 / 0.004);
            double inner = detExp(-r2 / 0.03);
            double halo = detExp(-r2 / 0.22) * 0.62;
            double rays =
                (detExp(-std::fabs(dx) * 30.0) + detExp(-std::fabs(dy) * 30.0)) * detExp(-r2 / 0.15) * 0.35;
            double w = edgeWindow(r);
            Rgb c = add(add(scale(Rgb{1.0f, 0.98f, 0.92f}, float(core)),
                            scale(Rgb{0.95f, 0.90f, 1.0f}, float(inner * 0.85 + rays))),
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
        for (int x = 0; x < image.width; ++x)
            setPixel(image, x, y, puffAt(unitX(x, 128), unitX(y, 128)).colour);
    return image;
}

Image makePuffAlphaImage() {
    Image image = makeImage(128, 128);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            setPixel(image, x, y, grey(float(puffAt(unitX(x, 128), unitX(y, 128)).alpha)));
    return image;
}

} // namespace mkdata
