#pragma once
// Layout: widgets take no positions; each asks the top layout for its next cell. A layout
// hands out rectangles queued in advance (last queued first), then cells row by row from
// its column widths and row heights. Nested layouts grow their parent when popped, which
// is how panels learn their content size.
//
//   push_layout(ctx, body, scroll);
//   layout_row(ctx, {{Unit::px(100), Unit::fill(), Unit::px(50)}}, {}, true);
//   Rect a = layout_next(ctx), b = layout_next(ctx), c = layout_next(ctx);
//   pop_layout(ctx);

#include <cstdint>
#include <span>

#include "tessel/context.h"

namespace tessel {

// A layout over `body` moved by `scroll`, with one fill column and rows of `Height`.
void push_layout(Context* ctx, Rect body, std::array<int32_t, 2> scroll);
// Removes the top layout and grows its parent to cover it.
void pop_layout(Context* ctx);
// Sets the columns and row heights of the top layout; an empty span keeps that axis. The
// last fill entry takes what the fixed ones and the spacing leave. `reset` starts a new
// row below everything placed.
void layout_row(Context* ctx, std::span<const Unit> widths, std::span<const Unit> heights, bool reset);
// The next cell of the top layout, also kept in last_rect. With `grow` the cell advances
// the next row and the extent.
Rect layout_next(Context* ctx, bool grow = true);
// Queues a cell to be handed out before the row cells; dropped when 16 are queued.
void queue_rect(Context* ctx, Rect rect);
// Carves a column of `size` off the left (CUT_LEFT) or right (CUT_RIGHT) side of the top
// layout's body and queues it as the next cell; `gap` more goes from the body and to no
// cell, so tool groups can sit at both ends of one bar.
inline constexpr uint32_t CUT_LEFT = 0, CUT_RIGHT = 1;
void layout_cut(Context* ctx, uint32_t side, Unit size, Unit gap);
// Takes the next cell and pushes a layout inside it, inset by the paddings.
void push_cell_layout(Context* ctx, Unit padding_x, Unit padding_y);
// A row of equal columns at least `min_width` wide, the last one absorbing the remainder;
// returns the column count (0 when the body is narrower than one cell).
int32_t layout_adaptive_grid(Context* ctx, Unit min_width, Unit row_height);

}  // namespace tessel
