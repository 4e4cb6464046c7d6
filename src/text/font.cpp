// Font loading with glyph measurement, and the text line drawn as one textured quad per character.
#include "text/font.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/errors.h"
#include "render/draw_calls.h"
#include "render/matrix_stack.h"
#include "render/render_state.h"
#include "render/texture_binding.h"

// clang-format off
const unsigned char fontCharacterTable[kFontCharacterCount] = {
    'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h',
    'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p',
    'q', 'r', 's', 't', 'u', 'v', 'w', 'x',
    'y', 'z', 0xE5, 0xE4, 0xF6, '0', '1', '2',
    '3', '4', '5', '6', '7', '8', '9', '+',
    '!', '"', '#', '&', '/', '(', ')', '=',
    '?', '@', '$', '[', ']', '{', '}', '\\',
    '*', '\'', ';', ':', '_', ',', '.', '-',
};
// clang-format on

namespace {

constexpr int kCellsPerRow = 8;
constexpr float kCellSize = 0.125f; // one cell in texture coordinates
// A red value above this counts as ink; JPEG noise in the black background stays below it.
constexpr int kInkThreshold = 8;
// Glyph units are square on the 16:9 picture after this x scale.
constexpr float kSquarePixels = 0.5625f;
// Added to every inked width: the gap between two glyphs.
constexpr float kGlyphGap = 0.05f;

// Room for the longest line a caller formats; longer text is cut rather than overrun.
constexpr size_t kTextBufferSize = 8000;
char textBuffer[kTextBufferSize];

// True when some pixel of column x between rows y0 and y0 + rows - 1 has red above the threshold.
bool columnInked(const std::vector<uint8_t>& pixels, int32_t width, int32_t x, int32_t y0, int32_t rows) {
    for (int32_t y = y0; y < y0 + rows; y++) {
        if (pixels[(static_cast<size_t>(y) * width + x) * 3] > kInkThreshold) return true;
    }
    return false;
}

void measureGlyphs(Font* font, const std::vector<uint8_t>& pixels, int32_t width, int32_t height,
                   const unsigned char* characterTable) {
    const int32_t cellWidth = width / kCellsPerRow;
    const int32_t cellHeight = height / kCellsPerRow;
    for (int row = 0; row < kCellsPerRow; row++) {
        for (int column = 0; column < kCellsPerRow; column++) {
            const unsigned char ch = characterTable[row * kCellsPerRow + column];
            font->glyphCell[ch] = {column * kCellSize, row * kCellSize};
            const int32_t x0 = width * column / kCellsPerRow;
            const int32_t y0 = height * row / kCellsPerRow;
            int32_t start = -1;
            for (int32_t k = 0; k < cellWidth && start < 0; k++) {
                if (columnInked(pixels, width, x0 + k, y0, cellHeight)) start = k;
            }
            int32_t end = -1;
            for (int32_t k = cellWidth - 1; k >= 0 && end < 0; k--) {
                if (columnInked(pixels, width, x0 + k, y0, cellHeight)) end = k;
            }
            if (start == -1 || end == -1 || start == end) {
                fatalErrorf("les erreurs du not finding le start/end of font no %i, start=%i, end=%i", ch,
                            start, end);
            }
            font->glyphWidth[ch] = static_cast<float>((end - start) / (width * 0.125));
        }
    }
}

void drawGlyphQuad(float u, float v) {
    const float corners[4][2] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}};
    const float coords[4][2] = {
        {u, v}, {u + kCellSize, v}, {u + kCellSize, v + kCellSize}, {u, v + kCellSize}};
    drawVertices(Primitive::Quads,
                 VertexInput{&corners[0][0], 2, nullptr, nullptr, 0, &coords[0][0], 2, nullptr, 4});
}

// Lays the buffered text out along the model-view x axis, two units per cell.
void drawString(const Font* font, const char* text, float spacing, int centred, const float* colours,
                const float* offsets) {
    if (centred != 0) {
        float half = 0.0f;
        for (const char* p = text; *p; p++) {
            const unsigned char ch = static_cast<unsigned char>(*p);
            half += ch == ' ' ? 0.5f : (font->glyphWidth[ch] + kGlyphGap) * spacing;
        }
        translateMatrix(modelviewMatrix, -half * centred, 0.0f, 0.0f);
    }
    for (int i = 0; text[i]; i++) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch == ' ') {
            translateMatrix(modelviewMatrix, 1.0f, 0.0f, 0.0f);
            continue;
        }
        const float g = font->glyphWidth[ch] + kGlyphGap;
        if (colours) setColour(colours[4 * i], colours[4 * i + 1], colours[4 * i + 2], colours[4 * i + 3]);
        // Only a glyph that opens the line steps in by half a cell; a leading blank already has.
        if (i == 0) translateMatrix(modelviewMatrix, 1.0f, 0.0f, 0.0f);
        pushMatrix(modelviewMatrix);
        if (offsets) translateMatrix(modelviewMatrix, offsets[3 * i], offsets[3 * i + 1], 0.0f);
        translateMatrix(modelviewMatrix, g - 1.0f, 0.0f, 0.0f);
        drawGlyphQuad(font->glyphCell[ch].u, font->glyphCell[ch].v);
        popMatrix(modelviewMatrix);
        translateMatrix(modelviewMatrix, 2.0f * g * spacing, 0.0f, 0.0f);
    }
    setColour(1.0f, 1.0f, 1.0f, 1.0f);
}
} // namespace

Font* loadFont(const char* colourFile, const char* alphaFile, TexelFilter filter,
               const unsigned char* characterTable) {
    Font* font = new Font{};
    font->texture = loadTexture(colourFile, alphaFile, filter, 1.0f, 1.0f, 1.0f, 0);
    int32_t width = 0;
    int32_t height = 0;
    const std::vector<uint8_t> pixels = decodeJpeg(colourFile, &width, &height);
    // An image that did not decode has been reported already; its metrics stay 0.
    if (!pixels.empty()) measureGlyphs(font, pixels, width, height, characterTable);
    return font;
}

void printText(const Font* font, float x, float y, int rotate90, float angle, float size, float spacing,
               int centred, const float* colours, const float* offsets, RenderFlags renderFlags,
               const char* format, ...) {
    const float aspect = static_cast<float>(font->texture->height) / static_cast<float>(font->texture->width);
    pushState();
    beginOverlay(renderFlags | RF_NO_CULL | RF_NO_DEPTH_TEST);
    rotateMatrix(modelviewMatrix, angle, 0.0f, 0.0f, 1.0f);
    translateMatrix(modelviewMatrix, x, y, 0.0f);
    scaleMatrix(modelviewMatrix, size, size * aspect, 1.0f);
    scaleMatrix(modelviewMatrix, kSquarePixels, 1.0f, 1.0f);
    if (rotate90) rotateMatrix(modelviewMatrix, 90.0f, 0.0f, 0.0f, 1.0f);
    bindTexture(font->texture, renderFlags);

    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(textBuffer, sizeof textBuffer, format, arguments);
    va_end(arguments);

    drawString(font, textBuffer, spacing, centred, colours, offsets);
    popState();
}
