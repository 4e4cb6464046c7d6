// The bitmap font: glyph widths measured from the font image, and the formatted text line.
#pragma once

#include "assets/texture.h"
#include "render/render_flags.h"

// Top-left corner of a character's cell in texture coordinates.
struct GlyphCell {
    float u, v;
};

// One font of 8 x 8 character cells. Characters outside its table have width 0 and cell (0, 0).
struct Font {
    Texture* texture;         // mipmapped; its scales make 0..1 cover the image
    float glyphWidth[256];    // inked width as a fraction of the cell width, per character code
    GlyphCell glyphCell[256]; // per character code
};

// Which character sits in which cell, row by row, 8 per row: 64 bytes, not NUL-terminated.
// Lower case only; 0xE5, 0xE4, 0xF6 are the Latin-1 a-ring, a-umlaut and o-umlaut.
inline constexpr int kFontCharacterCount = 64;
extern const unsigned char fontCharacterTable[kFontCharacterCount];

// Loads the colour/alpha image pair as the font texture and measures every cell's inked width
// from the colour image's red channel. A cell without at least two inked columns is fatal.
Font* loadFont(const char* colourFile, const char* alphaFile, TexelFilter filter,
               const unsigned char* characterTable);

// Draws one printf-formatted line (at most 7999 characters; longer text is cut) in the 2D
// overlay space, -1..1 over the letterboxed picture.
//   rotate90:  non-zero turns the glyph frame by 90 degrees after scaling
//   angle:     degrees about the screen's z axis, applied before the translation to (x, y)
//   size:      glyph scale; spacing: advance multiplier
//   centred:   0 starts the line at (x, y), 1 centres it there (multiplies a half-width shift)
//   colours:   RGBA per character, or null for the current colour
//   offsets:   x, y (and an ignored third float) per character, or null
// The colour is white again afterwards.
void printText(const Font* font, float x, float y, int rotate90, float angle, float size, float spacing,
               int centred, const float* colours, const float* offsets, RenderFlags renderFlags,
               const char* format, ...) __attribute__((format(printf, 12, 13)));
