#pragma once
// The status bar at the bottom of the main window: the input hints the panels posted this
// frame on the left, the program version on the right (a double click copies it).

#include <vector>

#include "tessel/context.h"
#include "tessel/status_bar/status_bar.h"

namespace fumorant2 {

// Draws into the next layout cell and empties `items`.
void ui_status_bar(tessel::Context* ctx, std::vector<status_bar::Status_Item>* items);

// How long "Copied!" shows after the version was copied, seconds.
inline constexpr double VERSION_COPIED_SECONDS = 2.0;

}  // namespace fumorant2
