// Working-picture helpers: ramps, blurs, soft dots and the conversion to bytes.
#include "image.h"

#include <algorithm>
#include <cmath>

#include "det_math.h"

namespace mkdata {

// Allocates three interleaved floats per pixel and writes the fill colour into each of the width *
// height pixels.
Image makeImage(int width, int height, Rgb fill) {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(size_t(width) * height * 3);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        image.pixels[i * 3] = fill.r;
        image.pixels[i * 3 + 1] = fill.g;
        image.pixels[i * 3 + 2] = fill.b;
    }
    return image;
}

// Needs at least one stop, since stops[0] is read first. Positions before the first stop or after
// the last take that stop's colour. Example: stops at 0.0 and 0.5 with position 0.25 give t = 0.5,
// the midpoint of the two colours. Two stops at the same position have span 0, so the later colour
// is taken, which makes a hard step.
Rgb sampleRamp(const RampStop* stops, int count, float position) {
    if (position <= stops[0].position) return stops[0].colour;
    for (int i = 1; i < count; ++i) {
        if (position <= stops[i].position) {
            float span = stops[i].position - stops[i - 1].position;
            float t = span > 0.0f ? (position - stops[i - 1].position) / span : 1.0f;
            return lerp(stops[i - 1].colour, stops[i].colour, t);
        }
    }
    return stops[count - 1].colour;
}

// Keeps a running sum over 2 * radius + 1 samples. Each step adds the sample entering at x +
// radius + 1 and drops the one leaving at x - radius, so the cost does not grow with the radius.
// Samples past the edge either wrap or repeat the border pixel. src and dst must be separate
// buffers, because the sum keeps reading src while dst is written.
static void boxBlurRows(std::vector<float>& src, std::vector<float>& dst, int width, int height, int radius,
                        bool wrap) {
    float norm = 1.0f / float(2 * radius + 1);
    for (int y = 0; y < height; ++y) {
        const float* row = &src[size_t(y) * width * 3];
        float* out = &dst[size_t(y) * width * 3];
        for (int c = 0; c < 3; ++c) {
            float sum = 0.0f;
            auto at = [&](int x) {
                if (wrap)
                    x = ((x % width) + width) % width;
                else
                    x = std::clamp(x, 0, width - 1);
                return row[x * 3 + c];
            };
            for (int k = -radius; k <= radius; ++k)
                sum += at(k);
            for (int x = 0; x < width; ++x) {
                out[x * 3 + c] = sum * norm;
                sum += at(x + radius + 1) - at(x - radius);
            }
        }
    }
}

// Turns a width x height picture into a height x width one, so that the row blur can also handle
// columns.
static void transpose(const std::vector<float>& src, std::vector<float>& dst, int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                dst[(size_t(x) * height + y) * 3 + c] = src[(size_t(y) * width + x) * 3 + c];
}

// Does three horizontal passes, then transposes and does three passes over the former columns with
// width and height swapped, then transposes back. Each step swaps the buffers, so px always holds
// the newest result. A radius of zero or less leaves the picture unchanged.
void blurImage(Image& image, int radius, bool wrap) {
    if (radius <= 0) return;
    std::vector<float> tmp(image.pixels.size());
    std::vector<float>& px = image.pixels;
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurRows(px, tmp, image.width, image.height, radius, wrap);
        px.swap(tmp);
    }
    transpose(px, tmp, image.width, image.height);
    px.swap(tmp);
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurRows(px, tmp, image.height, image.width, radius, wrap);
        px.swap(tmp);
    }
    transpose(px, tmp, image.height, image.width);
    px.swap(tmp);
}

// Example: 0.5 becomes 127.5, which lround makes 128. Values outside 0..1, such as those left by
// additive glows, are clamped first.
std::vector<uint8_t> toBytes(const Image& image) {
    std::vector<uint8_t> bytes(image.pixels.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        float v = std::clamp(image.pixels[i], 0.0f, 1.0f);
        bytes[i] = uint8_t(std::lround(v * 255.0f));
    }
    return bytes;
}

// Scans a box of three radii around the centre. Rows are clamped to the picture; columns wrap when
// wrapX is set and are skipped otherwise. d2 is measured in radius squared from pixel centres and
// cut off at 9, which is three radii. At one radius a pixel gains colour * e^-1, about 0.37.
// Overlapping glows add up and may exceed 1.
void addGlow(Image& image, float cx, float cy, float radius, Rgb colour, bool wrapX) {
    int reach = int(std::ceil(radius * 3.0f));
    int x0 = int(std::floor(cx)) - reach, x1 = int(std::floor(cx)) + reach;
    int y0 = std::max(0, int(std::floor(cy)) - reach),
        y1 = std::min(image.height - 1, int(std::floor(cy)) + reach);
    float inv = 1.0f / (radius * radius);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            int px = x;
            if (wrapX)
                px = ((x % image.width) + image.width) % image.width;
            else if (x < 0 || x >= image.width)
                continue;
            float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            float d2 = (dx * dx + dy * dy) * inv;
            if (d2 > 9.0f) continue;
            float k = float(detExp(-d2));
            addPixel(image, px, y, scale(colour, k));
        }
    }
}

} // namespace mkdata
