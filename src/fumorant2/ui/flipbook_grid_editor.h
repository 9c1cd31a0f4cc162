#pragma once
// The flipbook's grid in a Render node's inspector: one cell per frame slot, tinted where
// a frame is exported; a click on a cell makes the flipbook end with that frame, and the
// buttons beside and below add or remove a column or a row.

#include <array>
#include <cstdint>

#include "fumorant2/nodes/render.h"
#include "tessel/context.h"

namespace fumorant2 {

// The grid box in unscaled pixels, 300 on its long side, shaped like the flipbook image
// (height over width clamped to 0.1 .. 10).
std::array<int32_t, 2> flipbook_grid_box_size(double flipbook_width, double flipbook_height);

// Cell (column i, row j) of a box split into `columns` x `rows`, `divider` pixels apart;
// the last column and row reach the box's edges.
tessel::Rect flipbook_grid_cell(tessel::Rect box, int64_t columns, int64_t rows, int64_t i, int64_t j,
                                int32_t divider);

void flipbook_grid_editor(tessel::Context* ctx, nodes::Node_Render* node);

}  // namespace fumorant2
