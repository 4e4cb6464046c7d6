// Test helper for the geometry suites: what GL really received, through feedback mode and pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct CapturedVertex {
    float window[3]; // window x, y and depth
    float colour[4];
    float texCoord[4];
};

// One polygon as GL rasterised it (quads may arrive split into triangles).
struct CapturedPolygon {
    std::vector<CapturedVertex> vertices;
};

// Runs draw in feedback mode and returns every polygon that passed culling and clipping.
std::vector<CapturedPolygon> captureFeedback(const std::function<void()>& draw,
                                             int32_t bufferFloats = 1 << 20);

// Viewport (0, 0, size, size), identity modelview and texture matrix, and an orthographic view
// of -extent..extent looking down -z as GL does: object (x, y, z) lands at window
// ((x / extent + 1) size / 2, (y / extent + 1) size / 2) and depth (1 - z / extent) / 2.
void setUpObjectView(int32_t size, float extent);

// Reads the RGB bytes of the back buffer's pixel at (x, y).
void readPixel(int32_t x, int32_t y, uint8_t* rgb);
// Number of pixels in the back buffer's w x h lower-left area whose colour is not black.
int32_t countLitPixels(int32_t w, int32_t h);
