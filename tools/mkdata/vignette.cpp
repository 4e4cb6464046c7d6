// The picture multiplied over every frame: near white, with a gentle darkening towards the edges
// and a faint mottle, so that the multiply keeps the show bright.
#include <cmath>

#include "det_math.h"
#include "media_images.h"
#include "noise.h"

namespace mkdata {

Image makeVignetteImage() {
    Image image = makeImage(256, 128);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            double u = (double(x) + 0.5) / image.width * 2.0 - 1.0;
            double v = (double(y) + 0.5) / image.height * 2.0 - 1.0;
            double r2 = u * u * 0.8 + v * v;
            double edge = smoothstep(0.35, 1.8, r2);
            double mottle = (fractalNoise(u * 3.0, v * 1.7, 0.0, 3, 0.5, 99) - 0.5) * 0.04;
            double k = 1.0 - 0.42 * edge + mottle;
            setPixel(image, x, y, Rgb{float(k), float(k * 0.99), float(k * 0.97)});
        }
    return image;
}

} // namespace mkdata
