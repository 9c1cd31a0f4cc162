#pragma once
// Cells that flow like words: each as wide as its widest text, starting a new line when
// it would pass the layout's right edge.
//
//   for (const std::string& tag : tags) { tessel::Rect cell = flow_cell(ctx, {tag}); ... }

#include <initializer_list>
#include <string_view>

#include "tessel/context.h"

namespace fumorant2 {

// The next cell, `Height` high, as wide as the widest text in the current font plus
// twice `Padding_X`; also handed to the next widget as the layout's next cell.
tessel::Rect flow_cell(tessel::Context* ctx, std::initializer_list<std::string_view> texts);

}  // namespace fumorant2
