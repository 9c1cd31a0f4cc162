#pragma once
// The push button, the accent button, the check box and the icon toggle. Each takes one
// layout cell, keeps no state of its own (a toggled value lives in the caller's bool) and
// returns the interaction result, with Submitted when activated and Changed when it
// flipped the caller's value. Text alignment reads the text flags of control_text.h.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "tessel/context.h"

namespace tessel {

uint32_t button(Context* ctx, std::string_view label, std::string_view icon, uint64_t flags);
// Bold on the accent colour; a disabled one is a plain button.
uint32_t accent_button(Context* ctx, std::string_view label, std::string_view icon, uint64_t flags);
// `highlights`: byte ranges of the display text drawn emphasised (search hits).
uint32_t checkbox(Context* ctx, std::string_view label, bool* value, std::string_view icon,
                  std::span<const std::array<int32_t, 2>> highlights, uint64_t flags);
// The label gives the id only; nothing of it is drawn.
uint32_t icon_toggle(Context* ctx, std::string_view label, bool* value, std::string_view icon_off,
                     std::string_view icon_on, uint64_t flags);

// A control's face: the icon, a square as tall as the rectangle, and the text travel
// together under the alignment flags, from the rectangle's left edge by default; a text
// is shortened unless TEXT_NO_ELLIPSIS, an empty one is never. Disabled dims the text and
// the icon; `id` (0: none) picks the icon's hover or active colour. Without an icon it is
// draw_control_text.
void draw_control_text_icon(Context* ctx, uint64_t id, Rect rect, std::string_view text, std::string_view icon,
                            Color color, Font_Id font, uint64_t flags);

// The widget fill in the current Widget colour with the corners the flags ask for; none
// with No_Background.
void draw_widget_background(Context* ctx, Rect rect, uint64_t flags);

}  // namespace tessel
