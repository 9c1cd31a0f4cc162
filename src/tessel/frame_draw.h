#pragma once
// One line of text the toolkit's frames draw (window titles, submenu entries).

#include <cstdint>
#include <string_view>

#include "tessel/context.h"

namespace tessel {

// In the `Font` slot, `padding` pixels from the rectangle's left, its baseline centred.
void draw_text_left(Context* ctx, Rect rect, std::string_view text, Color color, int32_t padding);

}  // namespace tessel
