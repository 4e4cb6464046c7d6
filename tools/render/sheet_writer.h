// A contact sheet: the frames of a range as small tiles on one picture, each labelled with its demo
// time, for previewing the show and reviewing changes to it at a glance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The label strip under each tile, in pixels.
inline constexpr int kSheetLabelHeight = 16;
// The largest sheet, per side: a bigger one is a typing error, not a preview.
inline constexpr int kMaxSheetSide = 16384;

struct ContactSheet {
    int tileWidth = 0, tileHeight = 0;
    int columns = 0, rows = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // RGB, top row first

    void* library = nullptr; // FreeType's, kept opaque so that users need not include its headers
    void* face = nullptr;
};

// The columns and rows of a sheet of tileCount tiles: about as wide as it is tall.
void sheetGrid(int tileCount, int tileWidth, int tileHeight, int* columns, int* rows);

// Lays out the sheet and loads the label font; false with the reason in error when the font cannot
// be loaded or the sheet would be larger than kMaxSheetSide a side.
bool openSheet(ContactSheet* sheet, int tileCount, int tileWidth, int tileHeight, std::string* error);

// Puts tile `index` (rgba as GL reads it, bottom row first) in its place and writes `label` under it.
void placeSheetTile(ContactSheet* sheet, int index, const uint8_t* rgba, const char* label);

// The label of a demo time: the time in patterns with no trailing zeros, "2.5", "17.0625".
std::string sheetTimeLabel(double time);

// Writes the sheet as a compact PNG file (it is kept and passed round, unlike a range's frames) and
// releases the font; false when the file cannot be written.
bool writeSheet(ContactSheet* sheet, const char* path);
void closeSheet(ContactSheet* sheet);
