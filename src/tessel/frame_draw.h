#pragma once
// What the toolkit's frames draw (window titles and close buttons, callout notches,
// scroll arrows, range handles, submenu entries): icons by name and one line of text.

#include <string_view>

#include "tessel/context.h"

namespace tessel {

// Draws nothing for an icon the set does not have.
void draw_icon_centered(Context* ctx, Rect rect, std::string_view name, Color tint);
// One line in the `Font` slot, `padding` pixels from the left, its baseline centred.
void draw_text_left(Context* ctx, Rect rect, std::string_view text, Color color, int32_t padding);

}  // namespace tessel
