// The logo, drawn from pen strokes: each letter is a few lines and elliptic arcs traced with a
// round pen, anti-aliased by the distance from each pixel centre to the nearest stroke.
#include "resources/logo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Letter geometry in pixels, on the pen's centreline.
constexpr float kPenRadius = 4.0f;
constexpr float kXHeightTop = 38.0f; // x-height edge at 34
constexpr float kBaseline = 70.0f;   // baseline edge at 74
constexpr float kAscender = 20.0f;   // the k's stem
constexpr float kMiddle = 54.0f;
constexpr float kBowl = 16.0f;     // vertical radius of the round letters
constexpr float kLetterGap = 6.0f; // between the pen edges of neighbouring letters
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

constexpr int kArcSteps = 24;
constexpr int kMaxStrokes = 32;
constexpr int kMaxStrokePoints = kArcSteps + 1;

struct Point {
    float x, y;
};

struct Stroke {
    Point points[kMaxStrokePoints];
    int count;
    float minX, minY, maxX, maxY; // bounds widened by the pen
};

Stroke strokes[kMaxStrokes];
int strokeCount = 0;
uint8_t pixels[kLogoHeight * kLogoRowBytes];
bool drawn = false;

void finishStroke(Stroke& stroke) {
    stroke.minX = stroke.maxX = stroke.points[0].x;
    stroke.minY = stroke.maxY = stroke.points[0].y;
    for (int i = 1; i < stroke.count; ++i) {
        stroke.minX = std::min(stroke.minX, stroke.points[i].x);
        stroke.maxX = std::max(stroke.maxX, stroke.points[i].x);
        stroke.minY = std::min(stroke.minY, stroke.points[i].y);
        stroke.maxY = std::max(stroke.maxY, stroke.points[i].y);
    }
    const float reach = kPenRadius + 1.0f;
    stroke.minX -= reach;
    stroke.minY -= reach;
    stroke.maxX += reach;
    stroke.maxY += reach;
    ++strokeCount;
}

void addLine(float x0, float y0, float x1, float y1) {
    Stroke& stroke = strokes[strokeCount];
    stroke.points[0] = {x0, y0};
    stroke.points[1] = {x1, y1};
    stroke.count = 2;
    finishStroke(stroke);
}

// Angles in degrees, y pointing down: 0 is right, 90 the bottom, 270 the top.
void addArc(float centreX, float centreY, float radiusX, float radiusY, float fromDegrees, float toDegrees) {
    Stroke& stroke = strokes[strokeCount];
    for (int i = 0; i <= kArcSteps; ++i) {
        const float angle = (fromDegrees + (toDegrees - fromDegrees) * i / kArcSteps) * kDegrees;
        stroke.points[i] = {centreX + radiusX * std::cos(angle), centreY + radiusY * std::sin(angle)};
    }
    stroke.count = kArcSteps + 1;
    finishStroke(stroke);
}

// Adds one letter with its left centreline at x; returns its centreline width.
float addLetter(char letter, float x) {
    const float t = kXHeightTop, b = kBaseline, m = kMiddle;
    switch (letter) {
    case 'v':
        addLine(x, t, x + 13, b);
        addLine(x + 13, b, x + 26, t);
        return 26;
    case 'a':
        addArc(x + 12, m, 12, kBowl, 0, 360);
        addLine(x + 24, t, x + 24, b);
        return 24;
    case 's':
        addArc(x + 9, t + 8, 9, 8, 90, 330);
        addArc(x + 9, t + 24, 9, 8, -90, 150);
        return 18;
    case 'k':
        addLine(x, kAscender, x, b);
        addLine(x + 21, t, x, 58);
        addLine(x + 7, 53, x + 21, b);
        return 21;
    case 'o':
        addArc(x + 13, m, 13, kBowl, 0, 360);
        return 26;
    case 'r':
        addLine(x, t, x, b);
        addArc(x + 12, t + 12, 12, 12, 180, 290);
        return 16;
    case 'i':
        addLine(x, t, x, b);
        addLine(x, 22, x, 22);
        return 0;
    case 'n':
        addLine(x, t, x, b);
        addArc(x + 11.5f, t + 11.5f, 11.5f, 11.5f, 180, 360);
        addLine(x + 23, t + 11.5f, x + 23, b);
        return 23;
    case 'e':
        addLine(x, m, x + 26, m);
        addArc(x + 13, m, 13, kBowl, 40, 360);
        return 26;
    }
    return 0;
}

float distanceToSegment(Point p, Point a, Point b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float lengthSquared = dx * dx + dy * dy;
    float along = 0.0f;
    if (lengthSquared > 0.0f)
        along = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0f, 1.0f);
    const float ex = p.x - (a.x + along * dx), ey = p.y - (a.y + along * dy);
    return std::sqrt(ex * ex + ey * ey);
}

float coverage(Point p) {
    float nearest = 1e9f;
    for (int s = 0; s < strokeCount; ++s) {
        const Stroke& stroke = strokes[s];
        if (p.x < stroke.minX || p.x > stroke.maxX || p.y < stroke.minY || p.y > stroke.maxY) continue;
        for (int i = 0; i + 1 < stroke.count; ++i)
            nearest = std::min(nearest, distanceToSegment(p, stroke.points[i], stroke.points[i + 1]));
    }
    return std::clamp(kPenRadius + 0.5f - nearest, 0.0f, 1.0f);
}

void drawLogo() {
    const char* word = "vaskorine";
    // Lay the word out once to measure it, then again centred.
    float width = 0.0f;
    for (const char* c = word; *c; ++c)
        width += addLetter(*c, 0.0f) + 2 * kPenRadius + kLetterGap;
    width -= kLetterGap;
    strokeCount = 0;
    float x = (kLogoWidth - width) * 0.5f + kPenRadius;
    for (const char* c = word; *c; ++c)
        x += addLetter(*c, x) + 2 * kPenRadius + kLetterGap;

    for (int y = 0; y < kLogoHeight; ++y) {
        for (int column = 0; column < kLogoWidth; ++column) {
            const float cover = coverage({column + 0.5f, y + 0.5f});
            const auto level = static_cast<uint8_t>(std::lround(cover * 255.0f));
            uint8_t* pixel = &pixels[y * kLogoRowBytes + column * 3];
            pixel[0] = pixel[1] = pixel[2] = level;
        }
    }
}
} // namespace

const uint8_t* logoPixels() {
    if (!drawn) {
        drawLogo();
        drawn = true;
    }
    return pixels;
}
