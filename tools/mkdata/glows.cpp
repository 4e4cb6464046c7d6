// Soft additive and alpha-blended sprites: the flare, the atmosphere disc and the puff.
#include <cmath>

#include "det_math.h"
#include "media_images.h"
#include "noise.h"
#include "prng.h"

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

// A cumulus puff: a tight cluster of round lobes, each shaded as a lit ball with a bright rim, a
// dark outline round the whole cluster and dark creases where one lobe lies over another, so that
// a screen full of them reads as a heap of bodies rather than as fog. The cluster fills only the
// middle of the sprite: the camera flies through the cloud, and a puff that passes close by fills
// the view with whatever part of its sprite lies ahead; mostly that is clear space, so puffs that
// rush past or are cut off by the near plane seldom change the frame's brightness at a stroke.
struct PuffSample {
    Rgb colour;
    double alpha;
};

struct PuffLobe {
    double x, y, radius, depth;
};

constexpr PuffLobe kPuffLobes[] = {
    {0.00, 0.02, 0.21, 0.00},   {-0.19, 0.08, 0.15, -0.04}, {0.18, 0.10, 0.15, -0.03},
    {-0.07, -0.15, 0.15, 0.02}, {0.11, -0.14, 0.13, 0.02},  {0.02, 0.21, 0.12, -0.06},
};

// Each lobe is itself a heap of smaller domes, as a cumulus is, so that a puff passing the
// camera, magnified many times, still shows light and shade rather than one smooth tone. The
// domes are the cells of a jittered grid, a different grid for every lobe and every scale.
struct DomeSlope {
    double x, y; // tilt of the dome's surface at the point, about 1 at its foot
};

DomeSlope domesAt(double x, double y, int lobe, double cell, uint32_t seed) {
    const double u = x / cell + lobe * 7.31, v = y / cell + lobe * 3.17;
    const int cu = int(std::floor(u)), cv = int(std::floor(v));
    // Where two domes meet, their slopes blend over a short width instead of jumping: magnified,
    // a jump would show the texels as a jagged crack.
    double weightSum = 0.0, slopeX = 0.0, slopeY = 0.0;
    for (int dv = -1; dv <= 1; ++dv)
        for (int du = -1; du <= 1; ++du) {
            const uint32_t h = hashCorner(cu + du, cv + dv, lobe, seed);
            const double fu = cu + du + 0.1 + 0.8 * double(h & 0xFFFFu) / 65535.0;
            const double fv = cv + dv + 0.1 + 0.8 * double(h >> 16) / 65535.0;
            const double ou = u - fu, ov = v - fv, d2 = ou * ou + ov * ov;
            const double weight = detExp(-d2 * 40.0);
            // A spherical cap: flat on top, steepening towards its foot.
            const double r2 = d2 / (0.8 * 0.8);
            const double steep = 0.5 / std::sqrt(r2 < 0.8 ? 1.0 - r2 : 0.2);
            slopeX += weight * ou / 0.8 * steep;
            slopeY += weight * ov / 0.8 * steep;
            weightSum += weight;
        }
    return {slopeX / weightSum, slopeY / weightSum};
}

PuffSample puffAt(double x, double y) {
    // The lobe seen at this point is the one whose surface stands highest towards the viewer.
    int top = -1, covering = 0;
    double topHeight = -1e9, secondHeight = -1e9, topNx = 0.0, topNy = 0.0, topNz = 1.0, inside = 0.0;
    for (const PuffLobe& lobe : kPuffLobes) {
        const double dx = (x - lobe.x) / lobe.radius, dy = (y - lobe.y) / lobe.radius;
        const double q = dx * dx + dy * dy;
        // How far inside the lobe's outline the point lies, in sprite units.
        const double depthInside = (1.0 - std::sqrt(q)) * lobe.radius;
        if (depthInside > inside) inside = depthInside;
        if (q >= 1.0) continue;
        ++covering;
        const double nz = std::sqrt(1.0 - q);
        const double height = lobe.depth + lobe.radius * nz;
        if (height > topHeight) {
            secondHeight = topHeight;
            topHeight = height;
            top = int(&lobe - kPuffLobes);
            topNx = dx, topNy = dy, topNz = nz;
        } else if (height > secondHeight) {
            secondHeight = height;
        }
    }
    const double alpha = 0.95 * smoothstep(0.0, 0.03, inside);
    if (top < 0) return {Rgb{0.03f, 0.04f, 0.12f}, 0.0};
    // Small lumps on every lobe so that a close puff still shows some texture.
    const double lumps = fractalNoise(x * 9.0 + 2.0 + top * 3.1, y * 9.0 + 5.0, 3.5, 3, 0.5, 315);
    // The domes tilt the surface most where the lobe faces the viewer and fade towards its rim,
    // which keeps the lobe's outline a clean curve. The small domes carry most of it: many of
    // them share a view that one large dome would fill, so a puff rushing past still leaves the
    // frame's brightness where it was.
    const DomeSlope large = domesAt(x, y, top, 0.13, 0x51D0u), small = domesAt(x, y, top, 0.05, 0x51D1u);
    const double domeTilt = smoothstep(0.15, 0.6, topNz);
    const double bx = topNx + (lumps - 0.5) * 2.0 + (large.x * 0.2 + small.x * 0.45) * domeTilt;
    const double by = topNy + (lumps - 0.5) * 1.6 + (large.y * 0.2 + small.y * 0.45) * domeTilt;
    const double nlen = std::sqrt(bx * bx + by * by + topNz * topNz);
    // Light from above left and in front; wrapped, so the shadow side keeps a little colour.
    constexpr double lx = -0.40, ly = -0.50, lz = 0.768;
    const double lambert = clamp01(((bx * lx + by * ly + topNz * lz) / nlen + 0.25) / 1.25);
    const double rim = detPow(1.0 - topNz, 2.5) * smoothstep(-0.3, 0.6, -(topNx * lx + topNy * ly));
    // A glint where each lobe's smooth surface mirrors the light towards the viewer.
    const double hx = lx, hy = ly, hz = lz + 1.0;
    const double hlen = std::sqrt(hx * hx + hy * hy + hz * hz);
    const double glint = detPow(clamp01((topNx * hx + topNy * hy + topNz * hz) / hlen), 60.0);
    // The body's tones stay near the cloud's average brightness, so that a puff filling the view
    // as it rushes past the camera hardly changes the frame's brightness; the rim and the outline
    // carry the contrast. The lobes differ in hue (lilac, rose, sea blue) at the same brightness,
    // and as every puff is turned by its own angle, no two puffs in the cloud look alike.
    struct Tint {
        Rgb shadow, lit;
    };
    constexpr Tint kTints[] = {{{0.22f, 0.26f, 0.55f}, {0.68f, 0.74f, 0.95f}},
                               {{0.36f, 0.20f, 0.55f}, {0.80f, 0.66f, 0.95f}},
                               {{0.12f, 0.31f, 0.50f}, {0.58f, 0.80f, 0.92f}}};
    constexpr int kLobeTints[] = {0, 1, 2, 2, 0, 1};
    const Tint& tint = kTints[kLobeTints[top]];
    const Rgb rimLight{0.96f, 0.98f, 1.0f};
    Rgb colour = lerp(tint.shadow, tint.lit, float(lambert));
    colour = lerp(colour, rimLight, float(clamp01(rim * 1.0 + glint * 0.9)));
    // Dark outline round the cluster, dark creases where a lobe lies over another.
    const double outline = 1.0 - smoothstep(0.014, 0.032, inside);
    // The crease is a band on both sides of the line where two lobes meet, wide enough to hide
    // the step in shading from one lobe to the next.
    const double crease = covering > 1 ? 1.0 - smoothstep(0.0, 0.02, topHeight - secondHeight) : 0.0;
    const Rgb ink{0.02f, 0.03f, 0.10f};
    colour = lerp(colour, ink, float(clamp01(outline * 0.85 + crease * 0.7)));
    return {colour, alpha};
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

// Drawn large: a puff passing the camera shows its lobes magnified many times, and the creases
// and outline must stay smooth curves there.
constexpr int kPuffSize = 256;

Image makePuffColourImage() {
    Image image = makeImage(kPuffSize, kPuffSize);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            setPixel(image, x, y, puffAt(unitX(x, kPuffSize), unitX(y, kPuffSize)).colour);
    return image;
}

Image makePuffAlphaImage() {
    Image image = makeImage(kPuffSize, kPuffSize);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            setPixel(image, x, y, grey(float(puffAt(unitX(x, kPuffSize), unitX(y, kPuffSize)).alpha)));
    return image;
}

} // namespace mkdata
