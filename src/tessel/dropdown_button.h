#pragma once
// Buttons that open popups: the dropdown button (opens on the press, not the release) and
// the menu bar's title button built on it.

#include <cstdint>
#include <string_view>

#include "tessel/context.h"

namespace tessel {

// With `show_arrow` a "scroll_down" arrow fills a square at the right end.
uint32_t dropdown_button(Context* ctx, std::string_view label, std::string_view icon, bool show_arrow,
                         uint64_t flags);
// A transparent small-font dropdown button as wide as its label (and icon, with an arrow)
// that opens or closes the popup `popup_name`.
void menu_bar_button(Context* ctx, std::string_view label, std::string_view popup_name, std::string_view icon);

}  // namespace tessel
