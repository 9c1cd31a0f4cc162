#pragma once
// The labelled rows of the debug volume viewer's controls window, each on a
// Widget-coloured row of its own: the label at the left, dim, and at the right a value
// text, a slider, a dropdown or a switch with a colour.

#include <span>
#include <string_view>

#include "tessel/context.h"

namespace fumorant2 {

// The value right-aligned in `value_color`, in a 150-pixel column.
void viewer_info_row(tessel::Context* ctx, std::string_view label, std::string_view value,
                     tessel::Color_Id value_color);
// A slider over the value from min to max; the slider's result.
uint32_t viewer_slider_row(tessel::Context* ctx, std::string_view label, double* value, double min, double max);
// The toolkit's dropdown row; Submitted and Changed when another item was chosen.
uint32_t viewer_dropdown_row(tessel::Context* ctx, std::string_view label, std::span<const std::string_view> items,
                             int64_t* index);
// The toolkit's switch and colour row; its ids hang off the flag's address.
void viewer_toggle_colour_row(tessel::Context* ctx, std::string_view label, bool* flag, std::span<double, 3> colour);

}  // namespace fumorant2
