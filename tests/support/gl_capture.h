// Test helper for the geometry suites: what each draw handed to GL, seen through the draw observer,
// and pixels read back.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "render/draw_calls.h"
#include "render/render_state.h"

struct CapturedVertex {
    float position[3]; // object x, y, z as drawn
    float window[3];   // window x, y and depth through the matrices and viewport in force
    float colour[4];   // the vertex's own, or the current colour when it has none
    float texCoord[4]; // unit 0's coordinates as drawn (before coordinate generation and matrix)
};

// One triangle as GL was asked to rasterise it (quads, strips and fans arrive split).
struct CapturedPolygon {
    std::vector<CapturedVertex> vertices;
};

// One draw: how it reached GL, the state in force and its triangles left after face culling.
struct CapturedDraw {
    bool uploadedMesh; // an uploaded mesh's buffers, not the caller's arrays
    RenderState state;
    std::vector<CapturedPolygon> triangles;
};

// Runs draw and records every draw it makes. Triangles facing away are dropped when the state culls
// them (counter-clockwise in the window is the front); nothing is clipped.
std::vector<CapturedDraw> captureDraws(const std::function<void()>& draw);
// The triangles of all of draw's draws.
std::vector<CapturedPolygon> captureTriangles(const std::function<void()>& draw);

// Viewport (0, 0, size, size), identity modelview and texture matrix, and an orthographic view
// of -extent..extent looking down -z as GL does: object (x, y, z) lands at window
// ((x / extent + 1) size / 2, (y / extent + 1) size / 2) and depth (1 - z / extent) / 2.
void setUpObjectView(int32_t size, float extent);

// Clears the window's colour to black and its depth.
void clearToBlack();
// Reads the RGB bytes of the window's pixel at (x, y).
void readPixelRgb(int32_t x, int32_t y, uint8_t* rgb);
// Number of pixels in the window's w x h lower-left area whose colour is not black.
int32_t countLitPixels(int32_t w, int32_t h);
