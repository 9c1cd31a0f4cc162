#pragma once
// The rows settings pages are built from. Each row shows only while the page's search
// matches its label; a hidden row takes no cell.
//
//   if (settings_row(ctx, "FPS Limit", search, "Limits the maximum FPS")) number_field(...);

#include <cstdint>
#include <string_view>

#include "tessel/context.h"

namespace fumorant2 {

// The label (its search matches highlighted, a dotted leader to the cell's end) in the
// next cell; its tooltip shows at once while the mouse is over it. True when shown: the
// caller draws the row's widget in the following cell.
bool settings_row(tessel::Context* ctx, std::string_view label, std::string_view search, std::string_view tooltip);

// A settings row of a linear slider showing "%f".
bool settings_slider_row(tessel::Context* ctx, std::string_view label, double* value, double min, double max,
                         std::string_view search);

// A settings row of an integer field between min and max, its id from the label.
bool settings_integer_row(tessel::Context* ctx, std::string_view label, int64_t* value, int64_t min, int64_t max,
                          std::string_view search);

// Dim text in the next cell widened by Padding_X on each side, never shortened.
enum class Fitted_Align { Left, Right };
void fitted_label(tessel::Context* ctx, std::string_view text, Fitted_Align align);

}  // namespace fumorant2
