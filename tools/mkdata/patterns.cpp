// Bold tileable patterns projected eye-linearly onto the cubes: Truchet arcs over a checker for
// the signed-add cubes (mid grey leaves the environment unchanged), and a glowing circuit on black
// for the additive ones.
#include <cmath>
#include <vector>

#include "det_math.h"
#include "media_images.h"
#include "prng.h"

namespace mkdata {

namespace {

// Antialiased step: 1 where distance d is below edge, 0 beyond, over about a pixel.
inline float coverage(double d, double edge) {
    return float(clamp01(edge - d + 0.5));
}

} // namespace

Image makeTilePatternImage() {
    constexpr int kSize = 512, kTile = 64, kTiles = kSize / kTile;
    Prng rng = makePrng(8128);
    std::vector<int> flip(kTiles * kTiles);
    for (int& f : flip)
        f = int(nextBits(rng) >> 31);
    Image image = makeImage(kSize, kSize);
    const Rgb light{0.66f, 0.64f, 0.60f}, dark{0.36f, 0.38f, 0.44f};
    const Rgb band{1.0f, 0.78f, 0.30f}, outline{0.04f, 0.04f, 0.10f}, inner{0.20f, 0.85f, 0.80f};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            int tx = x / kTile, ty = y / kTile;
            double u = (x % kTile) + 0.5, v = (y % kTile) + 0.5;
            bool checker = ((x / 128) + (y / 128)) % 2 == 0;
            Rgb c = checker ? light : dark;
            double half = kTile * 0.5;
            double d1, d2;
            if (flip[ty * kTiles + tx]) {
                d1 = std::fabs(std::sqrt(u * u + v * v) - half);
                d2 = std::fabs(std::sqrt((kTile - u) * (kTile - u) + (kTile - v) * (kTile - v)) - half);
            } else {
                d1 = std::fabs(std::sqrt((kTile - u) * (kTile - u) + v * v) - half);
                d2 = std::fabs(std::sqrt(u * u + (kTile - v) * (kTile - v)) - half);
            }
            double d = d1 < d2 ? d1 : d2;
            c = lerp(c, outline, coverage(d, 13.0));
            c = lerp(c, band, coverage(d, 9.0));
            c = lerp(c, inner, coverage(d, 2.5));
            setPixel(image, x, y, c);
        }
    }
    return image;
}

Image makeCircuitPatternImage() {
    constexpr int kSize = 1024, kCell = 64, kCells = kSize / kCell;
    Prng rng = makePrng(31337);
    // Links to the right and downwards; the grid wraps so the picture tiles.
    std::vector<int> right(kCells * kCells), down(kCells * kCells);
    for (int i = 0; i < kCells * kCells; ++i) {
        right[i] = nextUnit(rng) < 0.55 ? 1 : 0;
        down[i] = nextUnit(rng) < 0.45 ? 1 : 0;
    }
    auto at = [&](const std::vector<int>& links, int cx, int cy) {
        return links[((cy + kCells) % kCells) * kCells + (cx + kCells) % kCells];
    };
    Image lines = makeImage(kSize, kSize);
    const Rgb trace{0.25f, 0.85f, 1.0f}, pad{1.0f, 0.40f, 0.85f}, node{1.0f, 1.0f, 1.0f};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            int cx = x / kCell, cy = y / kCell;
            double u = (x % kCell) + 0.5 - kCell * 0.5, v = (y % kCell) + 0.5 - kCell * 0.5;
            int east = at(right, cx, cy), west = at(right, cx - 1, cy);
            int south = at(down, cx, cy), north = at(down, cx, cy - 1);
            int degree = east + west + south + north;
            double r = std::sqrt(u * u + v * v);
            double d = 1e9;
            if (east && u >= 0) d = std::fmin(d, std::fabs(v));
            if (west && u <= 0) d = std::fmin(d, std::fabs(v));
            if (south && v >= 0) d = std::fmin(d, std::fabs(u));
            if (north && v <= 0) d = std::fmin(d, std::fabs(u));
            if (degree > 0) d = std::fmin(d, r);
            Rgb c{0.02f, 0.02f, 0.05f};
            c = lerp(c, trace, coverage(d, 3.5));
            if (degree == 1) {
                // A loose end becomes a ring-shaped pad.
                c = lerp(c, pad, coverage(std::fabs(r - 11.0), 3.5));
            } else if (degree >= 3) {
                c = lerp(c, node, coverage(r, 7.0));
            } else if (degree == 0 && ((cx * 7 + cy * 3) % 5) == 0) {
                // Lone cells carry a square chip outline.
                double box = std::fmax(std::fabs(u), std::fabs(v));
                c = lerp(c, pad, coverage(std::fabs(box - 18.0), 2.5));
            }
            setPixel(lines, x, y, c);
        }
    }
    // Neon: the sharp lines over a wide blurred copy of themselves.
    Image glow = lines;
    blurImage(glow, 6, true);
    for (size_t i = 0; i < lines.pixels.size(); ++i)
        lines.pixels[i] += glow.pixels[i] * 0.9f;
    return lines;
}

} // namespace mkdata
