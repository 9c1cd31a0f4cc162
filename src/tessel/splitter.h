#pragma once
// Dividing layout space by queueing rectangles into the current layout: the splitter cuts
// what is left of it into two panes with a draggable divider, the cell splits cut the next
// cell into equal columns or rows. Pieces are queued last first, so the following
// layout_next calls hand them out in reading order.
//
//   splitter(ctx, "##sides", 0.3, false, nullptr, false);
//   Rect left = layout_next(ctx), right = layout_next(ctx);

#include <cstdint>
#include <string_view>

#include "tessel/context.h"

namespace tessel {

// A size above 1 is a fixed pane of that many logical pixels (the second pane with
// `from_end`); otherwise it is the default ratio, kept per id (or in `ratio` when given),
// dragged within [0.05, 0.95] and restored by a double click. A ratio that is not a finite
// number (a hand-edited layout) is the default. `vertical` stacks the panes.
void splitter(Context* ctx, std::string_view label, double size, bool from_end, double* ratio, bool vertical);

// n (at least 1) equal columns or rows of the next cell, `Divider` apart, and a clip
// rectangle over the cell that the caller pops after drawing them.
void layout_split(Context* ctx, int32_t n);
void layout_split_vertical(Context* ctx, int32_t n);

inline constexpr double SPLIT_RATIO_MIN = 0.05, SPLIT_RATIO_MAX = 0.95;

}  // namespace tessel
