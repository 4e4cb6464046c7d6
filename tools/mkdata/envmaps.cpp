// Sphere-mapped environment pictures: a sky with a horizon, a gridded floor, a sun and two window
// highlights, as seen in a mirror ball. Texture row 0 is t = 0, which the sphere map gives to
// reflections pointing down, so the floor is at the top of the picture.
#include <cmath>

#include "det_math.h"
#include "media_images.h"

namespace mkdata {

namespace {

struct Palette {
    Rgb zenith, horizon, floor, floorHorizon, gridLine, sun, window;
};

constexpr Palette kBlue{{0.03f, 0.10f, 0.42f}, {0.55f, 0.82f, 1.00f}, {0.02f, 0.03f, 0.10f},
                        {0.14f, 0.24f, 0.46f}, {0.30f, 0.75f, 1.00f}, {1.00f, 1.00f, 1.00f},
                        {0.92f, 0.97f, 1.00f}};
constexpr Palette kMagenta{{0.20f, 0.02f, 0.26f}, {1.00f, 0.46f, 0.80f}, {0.07f, 0.01f, 0.06f},
                           {0.36f, 0.08f, 0.30f}, {1.00f, 0.40f, 0.85f}, {1.00f, 0.96f, 0.80f},
                           {1.00f, 0.92f, 1.00f}};

double windowMask(double azimuth, double elevation, double centreAz, double centreEl) {
    double da = std::fabs(azimuth - centreAz), de = std::fabs(elevation - centreEl);
    return (1.0 - smoothstep(0.16, 0.19, da)) * (1.0 - smoothstep(0.09, 0.11, de));
}

Rgb environment(const Palette& p, double rx, double ry, double rz) {
    Rgb c;
    if (ry >= 0.0) {
        c = lerp(p.horizon, p.zenith, float(std::sqrt(ry)));
    } else {
        c = lerp(p.floorHorizon, p.floor, float(std::sqrt(-ry)));
        // The floor grid, on the plane one unit below the eye, fading into the distance.
        double k = 1.0 / -ry;
        double gx = rx * k * 2.0, gz = rz * k * 2.0;
        double lx = std::fabs(gx - std::floor(gx + 0.5)), lz = std::fabs(gz - std::floor(gz + 0.5));
        double line = std::fmax(1.0 - smoothstep(0.0, 0.06, lx), 1.0 - smoothstep(0.0, 0.06, lz));
        c = lerp(c, p.gridLine, float(line * clamp01(-ry * 3.0)));
    }
    double band = detExp(-(ry * ry) / 0.004);
    c = lerp(c, p.horizon, float(band * 0.8));
    double sx = 0.42, sy = 0.52, sz = 0.74;
    double dot = rx * sx + ry * sy + rz * sz;
    double sun = detExp(-(1.0 - dot) / 0.0015) + 0.45 * detExp(-(1.0 - dot) / 0.03);
    c = add(c, scale(p.sun, float(sun)));
    double azimuth = detAtan2(rx, rz);
    double win = windowMask(azimuth, ry, -0.9, 0.30) + windowMask(azimuth, ry, 2.3, 0.22);
    c = lerp(c, p.window, float(clamp01(win)));
    return c;
}

} // namespace

Image makeEnvironmentImage(bool magenta) {
    const Palette& palette = magenta ? kMagenta : kBlue;
    Image image = makeImage(512, 512);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            double nx = (double(x) + 0.5) / image.width * 2.0 - 1.0;
            double ny = (double(y) + 0.5) / image.height * 2.0 - 1.0;
            double len2 = nx * nx + ny * ny;
            if (len2 > 0.998) {
                double k = std::sqrt(0.998 / len2);
                nx *= k;
                ny *= k;
                len2 = 0.998;
            }
            double nz = std::sqrt(1.0 - len2);
            // Reflection of the view direction (0, 0, -1) about the ball's normal.
            double rx = 2.0 * nz * nx, ry = 2.0 * nz * ny, rz = 2.0 * nz * nz - 1.0;
            setPixel(image, x, y, environment(palette, rx, ry, rz));
        }
    }
    return image;
}

} // namespace mkdata
