// Column cells: the shared vertex layout, shading rule and drawing call of the column landscapes.
#include "geometry/column_cells.h"

#include <algorithm>

#include "render/draw_calls.h"

namespace {

// Each cell has eight vertices: base corners 0-3 and the top corners 4-7 above them in the same
// order. Its 20 indices make five quads, so the base is left open.
constexpr int32_t kVerticesPerCell = 8;
constexpr int32_t kIndicesPerCell = 20;
// Top, then the four walls; counter-clockwise from outside when the top is further out than the base.
constexpr int32_t kCellQuads[kIndicesPerCell] = {7, 6, 5, 4, 0, 4, 5, 1, 1, 5, 6, 2, 2, 6, 7, 3, 3, 7, 4, 0};

// A rise is the neighbour's height minus this column's. The sum is clamped, so lower neighbours
// never brighten a corner. Example: darkness 4 with rises 0.1 and 0.05 gives 1 - 4 * 0.15 = 0.4.
float cornerShade(float darkness, float riseA, float riseB) {
    return 1.0f - darkness * std::clamp(riseA + riseB, 0.0f, 1.0f);
}

} // namespace

void shadeColumnTops(float darkness, float own, float previousColumn, float nextColumn, float previousRing,
                     float nextRing, float* topShades) {
    // Corner 0 lies between the previous column and the previous ring, and the others follow
    // around the cell. This order must match the corner order of `base` and `top` in
    // setColumnCell.
    topShades[0] = cornerShade(darkness, previousColumn - own, previousRing - own);
    topShades[1] = cornerShade(darkness, nextColumn - own, previousRing - own);
    topShades[2] = cornerShade(darkness, nextColumn - own, nextRing - own);
    topShades[3] = cornerShade(darkness, previousColumn - own, nextRing - own);
}

void setColumnCell(ColumnCells& cells, int32_t cell, const float base[4][3], const float top[4][3],
                   const float* topShades, float baseV, float topV) {
    // Each array holds three floats per vertex, so cell `cell` starts 24 floats in per cell.
    // `cell` must stay below the arrays' capacity.
    float* positions = cells.positions + 3 * kVerticesPerCell * cell;
    float* colours = cells.colours + 3 * kVerticesPerCell * cell;
    float* texCoords = cells.texCoords + 3 * kVerticesPerCell * cell;
    for (int corner = 0; corner < 4; ++corner) {
        for (int axis = 0; axis < 3; ++axis) {
            positions[3 * corner + axis] = base[corner][axis];
            positions[3 * (corner + 4) + axis] = top[corner][axis];
            // Black bases make each wall shade from black up to its top corner's grey.
            colours[3 * corner + axis] = 0.0f;
            colours[3 * (corner + 4) + axis] = topShades[corner];
        }
    }
    for (int v = 0; v < kVerticesPerCell; ++v) {
        texCoords[3 * v] = 0.5f;
        texCoords[3 * v + 1] = v < 4 ? baseV : topV;
        texCoords[3 * v + 2] = 0.0f;
    }
    int32_t* indices = cells.indices + kIndicesPerCell * cell;
    // Offsetting by 8 * cell keeps each cell on its own vertices. For cell 2 the top quad is 23,
    // 22, 21, 20.
    for (int i = 0; i < kIndicesPerCell; ++i)
        indices[i] = kVerticesPerCell * cell + kCellQuads[i];
}

namespace {
VertexInput cellVertices(const ColumnCells& cells) {
    return VertexInput{cells.positions,
                       3,
                       nullptr,
                       cells.colours,
                       3,
                       cells.texCoords,
                       3,
                       nullptr,
                       kVerticesPerCell * cells.cellCount};
}
} // namespace

void drawColumnCells(const ColumnCells& cells) {
    drawIndexed(Primitive::Quads, cellVertices(cells), cells.indices, kIndicesPerCell * cells.cellCount);
}

GpuMesh uploadColumnCells(const ColumnCells& cells) {
    return uploadMesh(Primitive::Quads, cellVertices(cells), cells.indices,
                      kIndicesPerCell * cells.cellCount);
}
