// Sky pictures laid round spheres (longitude across, pole to pole down): the cloud cover, the
// opening's star field and the planet scene's star and nebula field.
#include <cmath>

#include "det_math.h"
#include "media_images.h"
#include "noise.h"
#include "prng.h"

namespace mkdata {

namespace {

struct Direction {
    double x, y, z;
};

Direction directionAt(int px, int py, int width, int height) {
    double phi = kTwoPi * (double(px) + 0.5) / double(width);
    double theta = kPi * (double(py) + 0.5) / double(height);
    double s = detSin(theta);
    return {s * detSin(phi), detCos(theta), s * detCos(phi)};
}

// Bilinear upscale by two, wrapping across the longitude seam.
Image upscaleTwice(const Image& small) {
    Image big = makeImage(small.width * 2, small.height * 2);
    for (int y = 0; y < big.height; ++y) {
        double sy = (double(y) + 0.5) * 0.5 - 0.5;
        int y0 = int(std::floor(sy));
        double fy = sy - y0;
        int ya = y0 < 0 ? 0 : y0, yb = y0 + 1 >= small.height ? small.height - 1 : y0 + 1;
        for (int x = 0; x < big.width; ++x) {
            double sx = (double(x) + 0.5) * 0.5 - 0.5;
            int x0 = int(std::floor(sx));
            double fx = sx - x0;
            int xa = (x0 + small.width) % small.width, xb = (x0 + 1) % small.width;
            Rgb c = lerp(lerp(getPixel(small, xa, ya), getPixel(small, xb, ya), float(fx)),
                         lerp(getPixel(small, xa, yb), getPixel(small, xb, yb), float(fx)), float(fy));
            setPixel(big, x, y, c);
        }
    }
    return big;
}

// Scatters stars uniformly over the sphere; a few bright ones get a wide glow.
void addStars(Image& image, int count, uint32_t seed, float sizeScale, float brightness) {
    Prng rng = makePrng(seed);
    for (int i = 0; i < count; ++i) {
        double u = nextUnit(rng), v = nextUnit(rng);
        double magnitude = nextUnit(rng), tint = nextUnit(rng);
        double c = 1.0 - 2.0 * v; // uniform over the sphere's area
        double theta = detAtan2(std::sqrt(1.0 - c * c), c);
        float px = float(u * image.width);
        float py = float(theta / kPi * image.height);
        double m4 = magnitude * magnitude;
        m4 *= m4;
        float bright = float(0.25 + 0.75 * m4) * brightness;
        Rgb colour = tint < 0.3   ? Rgb{0.75f, 0.85f, 1.0f}
                     : tint < 0.5 ? Rgb{1.0f, 0.85f, 0.65f}
                                  : Rgb{1.0f, 1.0f, 1.0f};
        float radius = (0.55f + float(m4) * 1.2f) * sizeScale;
        addGlow(image, px, py, radius, scale(colour, bright), true);
        if (m4 > 0.6) addGlow(image, px, py, radius * 5.0f, scale(colour, bright * 0.12f), true);
    }
}

// A soft star that is round on the sphere: towards the poles a texel spans less of the sky across,
// so the dot is widened there by 1 / sin(latitude from the pole).
void addRoundStar(Image& image, double cx, double cy, double radius, Rgb colour) {
    double across = detSin(kPi * cy / image.height);
    double stretch = 1.0 / (across > 0.125 ? across : 0.125);
    double rx = radius * stretch;
    int reachX = int(std::ceil(rx * 3.0)), reachY = int(std::ceil(radius * 3.0));
    int x0 = int(std::floor(cx)), y0 = int(std::floor(cy));
    for (int y = y0 - reachY; y <= y0 + reachY; ++y) {
        if (y < 0 || y >= image.height) continue;
        for (int x = x0 - reachX; x <= x0 + reachX; ++x) {
            double dx = (double(x) + 0.5 - cx) / rx, dy = (double(y) + 0.5 - cy) / radius;
            double d2 = dx * dx + dy * dy;
            if (d2 > 9.0) continue;
            int px = ((x % image.width) + image.width) % image.width;
            addPixel(image, px, y, scale(colour, float(detExp(-d2))));
        }
    }
}

// The opening's sky carries its first patterns on its own, while the flares are still sparse: a
// milky way runs along the path the camera pans, with star clouds, dark dust lanes and a warm
// bulge, and glowing nebulae lie where the narrowed view looks. Between the bright shapes the sky
// stays dark, so that the outlines and the stars stand out.
Rgb spaceGlowAt(const Direction& d) {
    // The band's plane holds the directions the camera pans through; tilted off the axis of the
    // narrowed view, so that the magnified part shows the nebulae and the dark sky round them.
    constexpr double kTilt = 0.61, kHalf = 0.70710678118654752440;
    const double ct = detCos(kTilt), st = detSin(kTilt);
    const Direction normal{ct * kHalf, -ct * kHalf, st};
    const double height = d.x * normal.x + d.y * normal.y + d.z * normal.z;
    const double band = detExp(-height * height / 0.045);
    // The bulge round the galaxy's centre, which the camera faces halfway through its swing.
    const double towardsCentre = -(d.x + d.y) * kHalf;
    const double bulge = detExp(-(1.0 - towardsCentre) / 0.10) * detExp(-height * height / 0.02);
    // Star clouds along the band, broken by dark lanes that wander along its middle.
    const double clouds = fractalNoise(d.x * 3.0 + 9.0, d.y * 3.0, d.z * 3.0 + 2.0, 4, 0.55, 77);
    const double wander = (fractalNoise(d.x * 2.0, d.y * 2.0 + 5.0, d.z * 2.0, 3, 0.5, 78) - 0.5) * 0.16;
    const double laneDistance = (height - 0.02 - wander) / 0.05;
    const double lane =
        detExp(-laneDistance * laneDistance) *
        smoothstep(0.35, 0.6, fractalNoise(d.x * 4.0, d.y * 4.0, d.z * 4.0 + 7.0, 3, 0.5, 79));
    double milky = band * smoothstep(0.25, 0.75, clouds) * 0.75 + band * band * 0.10 + bulge * 0.85;
    milky *= 1.0 - 0.85 * clamp01(lane);
    const Rgb cool{0.62f, 0.70f, 1.00f}, warm{1.00f, 0.80f, 0.58f};
    Rgb c = scale(lerp(cool, warm, float(clamp01(bulge * 1.5))), float(milky));
    // Emission nebulae: soft-edged clouds with bright ridges and dark gaps.
    struct Nebula {
        Direction centre;
        double width;
        Rgb colour;
        uint32_t seed;
    };
    const Nebula nebulae[] = {
        {{-0.15, -0.20, -0.97}, 0.06, {0.95f, 0.30f, 0.62f}, 81}, // where the narrowed view looks
        {{-0.45, -0.40, -0.80}, 0.04, {0.20f, 0.70f, 0.85f}, 82},
        {{-0.80, -0.20, 0.56}, 0.05, {0.30f, 0.55f, 1.00f}, 83}, // beside the first views
        {{0.10, -0.75, 0.65}, 0.04, {0.90f, 0.35f, 0.50f}, 84},
        {{0.55, 0.60, -0.58}, 0.05, {0.40f, 0.80f, 0.70f}, 85},
    };
    for (const Nebula& n : nebulae) {
        const double length =
            std::sqrt(n.centre.x * n.centre.x + n.centre.y * n.centre.y + n.centre.z * n.centre.z);
        const double dot = (d.x * n.centre.x + d.y * n.centre.y + d.z * n.centre.z) / length;
        const double shape = detExp(-(1.0 - dot) / n.width);
        const double ridges = ridgedNoise(d.x * 5.0, d.y * 5.0 + 3.0, d.z * 5.0, 3, 0.5, n.seed);
        const double body = smoothstep(0.45, 0.95, ridges * (0.6 + 0.8 * shape));
        c = add(c, scale(n.colour, float(shape * (0.15 + 0.85 * body) * 0.85)));
    }
    return c;
}

constexpr int kSpaceStars = 140;

// The nebula's brightness and its belt: the belt's middle in degrees from the upper pole, its
// half width, and its peak.
constexpr double kNebulaGain = 2.0;
constexpr double kBeltPolar = 46.0, kBeltWidth = 7.0, kBeltGain = 0.7;

struct GlowCloud {
    Direction centre; // unit length
    double width;
    Rgb colour;
    uint32_t seed;
};
const GlowCloud kGlowClouds[] = {
    {{-0.866, -0.5, 0.0}, 0.35, {0.95f, 0.70f, 0.95f}, 511},
    {{0.70, 0.17, 0.70}, 0.40, {0.70f, 0.85f, 1.00f}, 512},
    {{-0.696, -0.174, 0.696}, 0.30, {0.85f, 0.80f, 1.00f}, 513},
};

} // namespace

Image makeCloudsImage() {
    Image image = makeImage(128, 64);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            Direction d = directionAt(x, y, image.width, image.height);
            double n = fractalNoise(d.x * 2.2 + 4.0, d.y * 2.2, d.z * 2.2, 5, 0.55, 2024);
            double cover = smoothstep(0.42, 0.72, n);
            // Sky blue deepening towards the top pole, clouds white with grey-blue undersides.
            Rgb sky =
                lerp(Rgb{0.20f, 0.38f, 0.72f}, Rgb{0.42f, 0.62f, 0.90f}, float(clamp01(0.5 - 0.5 * d.y)));
            Rgb cloud =
                lerp(Rgb{0.62f, 0.68f, 0.82f}, Rgb{1.0f, 1.0f, 1.0f}, float(smoothstep(0.5, 0.85, n)));
            setPixel(image, x, y, lerp(sky, cloud, float(cover)));
        }
    return image;
}

// The view later narrows to 30 degrees and magnifies this sky about fifteen times, and its bright
// glow leaves the JPEG fewer bytes than a faint one would: the glow is made small, scaled up and
// blurred into broad, slow shapes, the sky between them is plain black, and the stars are a
// hundred and forty soft round dots, so that no block edges show in the dark sky when magnified.
Image makeSpaceImage() {
    Image glow = makeImage(256, 128);
    for (int y = 0; y < glow.height; ++y)
        for (int x = 0; x < glow.width; ++x)
            setPixel(glow, x, y, spaceGlowAt(directionAt(x, y, glow.width, glow.height)));
    Image image = upscaleTwice(upscaleTwice(glow));
    blurImage(image, 4, true);
    Prng rng = makePrng(1234);
    for (int i = 0; i < kSpaceStars; ++i) {
        double u = nextUnit(rng), v = nextUnit(rng);
        double magnitude = nextUnit(rng), tint = nextUnit(rng);
        double c = 1.0 - 2.0 * v; // uniform over the sphere's area
        double theta = detAtan2(std::sqrt(1.0 - c * c), c);
        double m3 = magnitude * magnitude * magnitude;
        Rgb colour = tint < 0.3   ? Rgb{0.75f, 0.85f, 1.0f}
                     : tint < 0.5 ? Rgb{1.0f, 0.85f, 0.65f}
                                  : Rgb{1.0f, 1.0f, 1.0f};
        double px = u * image.width, py = theta / kPi * image.height;
        double radius = 1.0 + 1.2 * m3;
        addRoundStar(image, px, py, radius, scale(colour, float(0.45 + 0.55 * m3)));
        if (m3 > 0.5) addRoundStar(image, px, py, radius * 3.0, scale(colour, float(0.10 * m3)));
    }
    return image;
}

// From T = 12 the picture is toned through a steep curve and every frame keeps most of the one
// before under a camera that rolls about its view, so only bright shapes that the roll leaves in
// place carry through: a belt of glowing cloud round the upper pole, which from below the south pole
// rings the planet as a halo, and nebulae bright enough to outlast the toning, with dark gaps
// between them so that space still reads as space.
Image makeNebulaImage() {
    Image cloud = makeImage(1024, 512);
    for (int y = 0; y < cloud.height; ++y)
        for (int x = 0; x < cloud.width; ++x) {
            Direction d = directionAt(x, y, cloud.width, cloud.height);
            double mask =
                smoothstep(0.35, 0.75, fractalNoise(d.x * 1.3 + 3.0, d.y * 1.3, d.z * 1.3, 4, 0.5, 501));
            double pink = ridgedNoise(d.x * 2.5, d.y * 2.5 + 7.0, d.z * 2.5, 5, 0.55, 502);
            double teal = ridgedNoise(d.x * 3.1 + 2.0, d.y * 3.1, d.z * 3.1 - 4.0, 5, 0.55, 503);
            double dust =
                smoothstep(0.55, 0.8, fractalNoise(d.x * 4.0, d.y * 4.0, d.z * 4.0 + 1.0, 4, 0.6, 504));
            double a = mask * pink * pink * (1.0 - 0.7 * dust);
            double b = mask * teal * teal * teal * (1.0 - 0.5 * dust);
            Rgb c = add(scale(Rgb{0.85f, 0.20f, 0.65f}, float(a * kNebulaGain)),
                        scale(Rgb{0.10f, 0.55f, 0.85f}, float(b * 0.8 * kNebulaGain)));
            // The belt: never broken right through, so that smeared round by the roll it stays a
            // whole ring, but knotted and streaked along its length like a cloud, not a stripe.
            const double polar = (double(y) + 0.5) / double(cloud.height) * 180.0;
            const double across = (polar - kBeltPolar) / kBeltWidth;
            const double knots = fractalNoise(d.x * 3.0 + 11.0, d.y * 3.0, d.z * 3.0 - 6.0, 4, 0.55, 505);
            const double streaks = ridgedNoise(d.x * 6.0, d.y * 9.0 - 3.0, d.z * 6.0, 4, 0.5, 506);
            const double belt = detExp(-across * across * across * across) *
                                (0.6 + 0.4 * smoothstep(0.3, 0.7, knots)) * (0.7 + 0.3 * streaks);
            c = add(c, scale(lerp(Rgb{0.70f, 0.78f, 1.00f}, Rgb{1.00f, 0.86f, 0.94f}, float(knots)),
                             float(belt * kBeltGain)));
            // Soft glowing clouds where the orbiting camera looks while the trail builds.
            for (const GlowCloud& g : kGlowClouds) {
                const double dot = d.x * g.centre.x + d.y * g.centre.y + d.z * g.centre.z;
                const double shape = detExp(-(1.0 - dot) / g.width);
                const double ridges = ridgedNoise(d.x * 4.0, d.y * 4.0 + 5.0, d.z * 4.0, 4, 0.55, g.seed);
                const double body = smoothstep(0.35, 0.8, ridges * (0.5 + 0.7 * shape));
                c = add(c, scale(g.colour, float(shape * (0.1 + 0.9 * body))));
            }
            c = add(c, Rgb{0.02f, 0.015f, 0.05f});
            setPixel(cloud, x, y, c);
        }
    Image image = upscaleTwice(cloud);
    addStars(image, 9000, 4242, 1.1f, 1.0f);
    return image;
}

} // namespace mkdata
