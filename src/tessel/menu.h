#pragma once
// The entries menus, popups and toolbars are built from: the menu item and its command and
// dropdown-choice variants, the separators and the tab button. Choosing any entry closes
// every open popup, so a whole menu cascade goes at once.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "tessel/context.h"

namespace tessel {

// A full-width row: the label with its icon in bold, the secondary text right-aligned and
// dim. Submitted when chosen: by a click, or by a release over it after a press elsewhere
// (press on a menu title, drag, release) unless drag protection is on.
uint32_t menu_item(Context* ctx, std::string_view label, std::string_view secondary, std::string_view icon,
                   uint64_t options);
// Shows the command's key stroke; choosing it performs the command.
uint32_t shortcut_menu_item(Context* ctx, std::string_view command, std::string_view label, std::string_view icon,
                            uint64_t options);

// Follows the program's own link target when chosen; an arrow icon marks the right end.
void menu_link_item(Context* ctx, std::string_view label, std::string_view target);

enum class Dropdown_Choice : int32_t { None = 0, Same = 1, Changed = 3 };
// One choice of a dropdown list; `highlights` are the search's matches in the label. The
// current choice is marked while searching or after keyboard use, not after a mouse press.
Dropdown_Choice dropdown_item(Context* ctx, std::string_view label, int64_t value, int64_t* current,
                              std::span<const std::array<int32_t, 2>> highlights);

// A band across the whole clip width behind the next widget, which receives the same cell.
void separator(Context* ctx, Color_Id color);
// A thin line in a short row of its own between menu items.
void menu_separator(Context* ctx);

// A bold header row over a band across the clip width, with an optional tooltip.
uint32_t header_button(Context* ctx, std::string_view label, std::string_view icon, std::string_view tooltip_text,
                       uint64_t options);
uint32_t tab_button(Context* ctx, std::string_view label, bool selected);
// A tool button labelled by its icon that performs the command; accented while the
// manipulator's current tool is `tool`.
void shortcut_button(Context* ctx, std::string_view icon, std::string_view command, int64_t tool);

}  // namespace tessel
