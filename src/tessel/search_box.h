#pragma once
// The search box at the right end of the current window's title bar.

#include <string>

#include "tessel/context.h"

namespace tessel {

// Outside the window's content clip; the string follows every keystroke.
uint32_t title_bar_search_box(Context* ctx, std::string* text);

}  // namespace tessel
