#pragma once
// A settings row that pairs a switch with a colour: the label, a check box bound to the
// flag and a swatch that opens the colour picker for the colour, on a Widget-coloured band.

#include <span>
#include <string_view>

#include "tessel/context.h"

namespace tessel {

// In the next cell: the label, then two 75-pixel columns for the check box and the swatch.
// The row's ids hang off the flag's address, which must outlive the frame.
void checkbox_color_row(Context* ctx, std::string_view label, bool* flag, std::span<double, 3> color);

}  // namespace tessel
