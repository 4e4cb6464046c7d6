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

// x, y in -1..1 within the cell.
Cell cellAt(int column, int row, double x, double y) {
    double r = std::sqrt(x * x + y * y);
    double angle = detAtan2(y, x);
    switch (row) {
    case 0: {
        // Five hundred of these form a shell round the glass cube, and a view through the shell
        // crosses dozens of cells: each puff fills only the middle of its cell, so that between
        // the puffs the cube shows through, and is mid-toned, so that where they pile up the shell
        // glows lilac instead of turning white.
        double n = fractalNoise(x * 2.4 + 7.0 + column * 13.0, y * 2.4 + 1.0, 2.5, 5, 0.55, 907);
        if (column == 0) {
            // A soft lilac cloud puff, small in its cell: late in the scene it cross-fades into
            // the bubble, and whatever is left of it veils the dive into the glass cube.
            double d = smoothstep(0.0, 1.0, 1.0 - r * (2.6 - 0.9 * n)) * window(r);
            Rgb c = lerp(Rgb{0.36f, 0.24f, 0.66f}, Rgb{0.86f, 0.58f, 0.88f}, float(smoothstep(0.1, 0.9, d)));
            return {c, d * 0.26};
        }
        // The changed picture: the puff condenses into a golden bubble, a thin rim that is bright
        // along its lit upper arc and fades to a faint amber below, round a middle that is wholly
        // clear, with a glint. The camera dives through hundreds of them into the glass cube, and a
        // view crosses dozens: even a faint veil inside each would pile up into a beige haze, so
        // only the rims and the glint cover anything, nothing of them is dark, and the cube stays
        // in sight behind a scatter of lit arcs.
        constexpr double kRadius = 0.28;
        double rim = detExp(-((r - kRadius) * (r - kRadius)) / 0.0005);
        double lit = smoothstep(0.25, -0.45, y / kRadius); // the upper arc catches the light
        double glint = detExp(-((x + 0.12) * (x + 0.12) + (y + 0.17) * (y + 0.17)) / 0.0012);
        double d = clamp01(rim * (0.03 + 0.37 * lit) + glint * 0.6) * window(r);
        double light = clamp01(lit * rim * 1.2 + glint * 1.5);
        // Off the rim the colour is the puff's own, so that what is left of the puff while it
        // turns into the bubble keeps its lilac instead of washing the view in beige.
        Rgb c = lerp(Rgb{0.36f, 0.24f, 0.66f}, Rgb{0.80f, 0.52f, 0.26f}, float(clamp01(rim * 1.5)));
        c = lerp(c, Rgb{1.0f, 0.90f, 0.62f}, float(light));
        (void)n;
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
        double a = (1.0 - smoothstep(0.30, 0.38, d)) * window(r);
        a = clamp01(a + detExp(-r * r / 0.02) * 0.5);
        Rgb c = lerp(Rgb{0.10f, 0.75f, 0.85f}, Rgb{0.85f, 1.0f, 1.0f}, float(1.0 - smoothstep(0.0, 0.3, d)));
        return {c, a};
    }
    default: {
        // A thin hollow diamond in teal, which stands out against the orange columns instead of
        // fighting them; the second column is a ring.
        double d = column == 0 ? std::fabs(x) + std::fabs(y) : r;
        double band = 1.0 - smoothstep(0.035, 0.08, std::fabs(d - 0.55));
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
