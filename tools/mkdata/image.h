// The generator's working picture: floating-point RGB, rows top to bottom, as the texture loader
// will see them (the first row is texture row 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mkdata {

struct Rgb {
    float r, g, b;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<float> pixels; // width * height * 3, nominally 0..1
};

Image makeImage(int width, int height, Rgb fill = {0.0f, 0.0f, 0.0f});

inline Rgb getPixel(const Image& image, int x, int y) {
    const float* p = &image.pixels[(size_t(y) * image.width + x) * 3];
    return {p[0], p[1], p[2]};
}
inline void setPixel(Image& image, int x, int y, Rgb c) {
    float* p = &image.pixels[(size_t(y) * image.width + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}
inline void addPixel(Image& image, int x, int y, Rgb c) {
    float* p = &image.pixels[(size_t(y) * image.width + x) * 3];
    p[0] += c.r;
    p[1] += c.g;
    p[2] += c.b;
}

inline Rgb scale(Rgb c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}
inline Rgb add(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb lerp(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb grey(float v) {
    return {v, v, v};
}
// 0xRRGGBB to 0..1 components.
inline Rgb hexColour(uint32_t rgb) {
    return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f};
}

// A colour stop of a ramp; position 0..1.
struct RampStop {
    float position;
    Rgb colour;
};
// Piecewise-linear interpolation through stops sorted by position.
Rgb sampleRamp(const RampStop* stops, int count, float position);

// Separable box blur repeated three times (close to a Gaussian); wraps when asked so that
// tileable pictures stay tileable.
void blurImage(Image& image, int radius, bool wrap);

// Clamped, rounded 8-bit RGB for the encoders.
std::vector<uint8_t> toBytes(const Image& image);

// Adds a soft round dot (Gaussian falloff) of the given radius in pixels.
void addGlow(Image& image, float cx, float cy, float radius, Rgb colour, bool wrapX);

} // namespace mkdata
