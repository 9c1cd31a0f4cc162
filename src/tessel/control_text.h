#pragma once
// The few ways widgets end in text: one label aligned and shortened to its rectangle, the
// same with highlighted ranges (search matches), and wrapped lines taking layout cells.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "tessel/context.h"

namespace tessel {

// Text drawing flags.
inline constexpr uint64_t TEXT_CENTER = 0x1;
inline constexpr uint64_t TEXT_RIGHT = 0x2;
inline constexpr uint64_t TEXT_DIM = 0x8;
inline constexpr uint64_t TEXT_NO_ELLIPSIS = 0x40;

// One line, vertically centred, clipped to `rect`; returns the advance drawn.
int32_t draw_control_text(Context* ctx, Rect rect, std::string_view text, Color color, Font_Id font, uint64_t flags);
// The ranges [a, b) in bold Text_Highlight, the rest in Text; returns the advance drawn.
int32_t draw_text_highlighted(Context* ctx, Rect rect, std::string_view text,
                              std::span<const std::array<int32_t, 2>> ranges, uint64_t flags);
// Wrapped to the next layout cell's width; the layout grows by the lines' height.
void text(Context* ctx, std::string_view text, Font_Id font);

}  // namespace tessel
