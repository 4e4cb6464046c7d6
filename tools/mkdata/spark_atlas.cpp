// The hollow world's sprite atlas, 2 columns x 4 rows of 128-pixel cells: row 0 a puff and the
// glowing bubble it turns into, row 1 a spark, rows 2 and 3 the two shapes the sparks flicker between.
#include <cmath>

#include "det_math.h"
#include "media_images.h"
#include "noise.h"

namespace mkdata {

namespace {

constexpr int kCell = 128;

struct Cell {
    Rgb colour;
    double alpha;
};

inline double window(double r) {
    return 1.0 - smoothstep(0.75, 0.98, r);
}

// The puff: a lumpy cloudlet in the middle of its cell. Five hundred of them form a shell round
// the centre, where the glass cube later comes up, and a view through the shell crosses a few:
// one flat veil each would pile up into a smudge, so each carries its own light and shade, a
// deep violet body with lighter lobes and holes, lit pale along the edges of its lobes the way a
// cloud is lit from behind by the light at the centre. Each puff is turned its own way, so the
// light is radial, never from one side.
Cell puffAt(double x, double y) {
    double r = std::sqrt(x * x + y * y);
    double n = fractalNoise(x * 2.2 + 7.0, y * 2.2 + 1.0, 2.5, 5, 0.55, 907);
    double lobes = fractalNoise(x * 4.0 + 3.0, y * 4.0 + 11.0, 4.5, 4, 0.5, 911);
    double body = smoothstep(0.0, 0.16, 0.34 - r + 0.7 * (n - 0.5)) * window(r);
    double holes = 0.15 + 0.85 * smoothstep(0.38, 0.62, lobes);
    double density = body * holes;
    double edge = clamp01(4.0 * density * (1.0 - density)) * smoothstep(0.05, 0.3, body);
    Rgb c = lerp(Rgb{0.16f, 0.07f, 0.36f}, Rgb{0.66f, 0.40f, 0.92f}, float(smoothstep(0.4, 0.8, lobes)));
    c = lerp(c, Rgb{0.96f, 0.82f, 1.0f}, float(edge * 0.7));
    return {c, density * 0.32};
}

// x, y in -1..1 within the cell.
Cell cellAt(int column, int row, double x, double y) {
    double r = std::sqrt(x * x + y * y);
    switch (row) {
    case 0: {
        const Cell puff = puffAt(x, y);
        if (column == 0) return puff;
        // The changed picture: the puff condenses into a glassy bubble, a thin cool rim that is
        // bright along its lit upper arc and fades to a faint teal below, round a middle that is
        // wholly clear, with a glint: kin to the glass cube and the sparks, and clear against the
        // warm columns. The camera dives through hundreds of them into the glass cube, and a view
        // crosses dozens: even a faint veil inside each would pile up into a haze, so only the
        // rims and the glint cover anything and the cube stays in sight behind a scatter of arcs.
        constexpr double kRadius = 0.28;
        double rim = detExp(-((r - kRadius) * (r - kRadius)) / 0.0005);
        double lit = smoothstep(0.25, -0.45, y / kRadius); // the upper arc catches the light
        double glint = detExp(-((x + 0.12) * (x + 0.12) + (y + 0.17) * (y + 0.17)) / 0.0012);
        double d = clamp01(rim * (0.01 + 0.13 * lit) + glint * 0.55) * window(r);
        double light = clamp01(lit * rim * 1.2 + glint * 1.5);
        // Off the rim the colour is the puff's own, so that what is left of the puff while it
        // turns into the bubble keeps its colours instead of washing the view in the rim's.
        Rgb c = lerp(puff.colour, Rgb{0.20f, 0.62f, 0.78f}, float(clamp01(rim * 1.5)));
        c = lerp(c, Rgb{0.86f, 0.97f, 1.0f}, float(light));
        return {c, d};
    }
    case 1: {
        // A spark: a hot point with a small glow and faint cross rays. Fifteen hundred of them
        // twinkle round the centre, so each is kept small and dim: the glass cube is what the
        // eye should hold on to.
        double core = detExp(-r * r / (column == 0 ? 0.01 : 0.02));
        double glow = detExp(-r * r / 0.05) * 0.3;
        double rays = detExp(-std::fabs(x) * 40.0) * detExp(-std::fabs(y) * 5.0) +
                      detExp(-std::fabs(y) * 40.0) * detExp(-std::fabs(x) * 5.0);
        double a = clamp01(core + glow + rays * 0.25) * window(r);
        Rgb c = lerp(Rgb{0.35f, 0.80f, 1.0f}, Rgb{1.0f, 1.0f, 1.0f}, float(clamp01(core + rays * 0.3)));
        return {c, a};
    }
    case 2: {
        // A small filled teal diamond, the second shape of the sparks strung along the curves: they
        // flicker between it and the hollow diamond below, one signature shape in two states
        // instead of two shapes fighting for the eye. The second column turns it by 45 degrees.
        double turn = column == 0 ? 0.0 : kPi * 0.25;
        double u = x * detCos(turn) - y * detSin(turn), v = x * detSin(turn) + y * detCos(turn);
        double d = std::fabs(u) + std::fabs(v);
        double a = (1.0 - smoothstep(0.24, 0.31, d)) * window(r);
        a = clamp01(a + detExp(-r * r / 0.02) * 0.5);
        Rgb c = lerp(Rgb{0.10f, 0.75f, 0.85f}, Rgb{0.85f, 1.0f, 1.0f}, float(1.0 - smoothstep(0.0, 0.3, d)));
        return {c, a};
    }
    default: {
        // A thin hollow diamond in teal, which stands out against the orange columns instead of
        // fighting them; the second column is a ring.
        double d = column == 0 ? std::fabs(x) + std::fabs(y) : r;
        double band = 1.0 - smoothstep(0.03, 0.07, std::fabs(d - 0.42));
        double a = clamp01(band * 0.85 + detExp(-r * r / 0.015) * 0.6) * window(r);
        Rgb c = lerp(Rgb{0.08f, 0.72f, 0.85f}, Rgb{0.85f, 1.0f, 1.0f},
                     float(band * 0.3 + detExp(-r * r / 0.015)));
        return {c, a};
    }
    }
}

Image atlas(bool alpha) {
    Image image = makeImage(2 * kCell, 4 * kCell);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            int column = x / kCell, row = y / kCell;
            double cx = (double(x % kCell) + 0.5) / kCell * 2.0 - 1.0;
            double cy = (double(y % kCell) + 0.5) / kCell * 2.0 - 1.0;
            Cell cell = cellAt(column, row, cx, cy);
            setPixel(image, x, y, alpha ? grey(float(cell.alpha)) : cell.colour);
        }
    }
    return image;
}

} // namespace

Image makeSparkAtlasColourImage() {
    return atlas(false);
}
Image makeSparkAtlasAlphaImage() {
    return atlas(true);
}

} // namespace mkdata
