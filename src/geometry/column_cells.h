// Folder-private: filling and drawing the cells of a column landscape.
#pragma once

#include <cstdint>

#include "geometry/noise_spheres.h"
#include "render/draw_calls.h"

// Grey values of the four top corners (4, 5, 6, 7) from the height differences to the four
// neighbours: each corner darkens by `darkness` times the summed rise of its two adjoining
// neighbours (clamped to 0..1), so a corner crowded by taller columns goes black or below.
void shadeColumnTops(float darkness, float own, float previousColumn, float nextColumn, float previousRing,
                     float nextRing, float* topShades);

// Writes cell `cell`: base corners black, top corners with the given grey values, texture
// coordinates (0.5, baseV) and (0.5, topV), and the five quads' indices.
void setColumnCell(ColumnCells& cells, int32_t cell, const float base[4][3], const float top[4][3],
                   const float* topShades, float baseV, float topV);

// Draws cells.cellCount cells as quads from the arrays as they are now.
void drawColumnCells(const ColumnCells& cells);
// The cells as they are now, in buffers of their own.
GpuMesh uploadColumnCells(const ColumnCells& cells);
