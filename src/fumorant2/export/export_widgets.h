#pragma once
// Two pieces of the export window: the export preview's rectangle, fitted into the next
// layout cell, and the flag buttons that pick which channels the preview shows.

#include <array>
#include <cstdint>
#include <string_view>

#include "tessel/context.h"

namespace nodes {
struct Node_Render;
}

namespace fumorant2 {

// An image of `image_size` at `percent` of its size (or filling the cell with
// `scale_to_fit`), shrunk to fit the cell with its aspect kept, centred in the cell.
tessel::Rect fitted_rect(tessel::Rect cell, std::array<int32_t, 2> image_size, bool scale_to_fit, double percent);

// Takes the next layout cell and queues the fitted rectangle of the node's preview as
// the cell after it.
void layout_next_fitted_rect(tessel::Context* ctx, const nodes::Node_Render* node, std::array<int32_t, 2> image_size);

// The flag set after a click on `bit`: with Ctrl the bit is toggled; without, the bit is
// selected alone, or all four (15) when it already was.
uint32_t flag_toggle(uint32_t flags, uint32_t bit, bool ctrl);

// A button drawn bold and highlighted while its bit is set; a click applies flag_toggle
// with Ctrl when Ctrl alone is held.
void flag_toggle_button(tessel::Context* ctx, uint32_t* flags, std::string_view label, uint32_t bit);

}  // namespace fumorant2
