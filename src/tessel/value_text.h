#pragma once
// A formatted value as the number widgets show it: the text up to the first space is the
// number, drawn in Text; the rest is its unit, dimmed after one space.

#include <cstdint>
#include <string_view>

#include "tessel/context.h"

namespace tessel {

struct Value_Text {
    std::string_view number, suffix;  // the suffix is empty without a space
};
Value_Text split_value_text(std::string_view formatted);

// Starting at the rectangle's left, or as the control-text flags align it; returns the
// advance of the number, the space and the suffix.
int32_t draw_value_text(Context* ctx, Rect rect, std::string_view formatted, uint64_t flags);
// Right-aligned with the suffix ending Padding_X before the rectangle's right edge; never
// shortened, only clipped to the rectangle. Returns the x where the number starts.
int32_t draw_value_text_right(Context* ctx, Rect rect, std::string_view formatted);

}  // namespace tessel
