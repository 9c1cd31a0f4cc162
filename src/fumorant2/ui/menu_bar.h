#pragma once
// The main menu bar: "File", "Edit", "Simulation", "Settings" and "Help". Most items
// perform named commands, so menus, key chords and the command palette share them;
// moving over another title while a menu is open switches to it.

#include <string>
#include <string_view>
#include <vector>

#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"

namespace fumorant2 {

// The titles drawn this frame and the one under the mouse.
struct Menu_Bar_State {
    std::vector<std::string> titles;
    std::string hovered;
};

// One menu title in the current row; a click opens or closes its popup.
void menu_bar_item(tessel::Context* ctx, Menu_Bar_State* state, std::string_view label);
// The five menus, then the switching between them.
void ui_main_menu_bar(tessel::Context* ctx, Main_Ui* ui);

// How many recent projects the File menu lists.
inline constexpr size_t RECENT_PROJECTS_SHOWN = 11;
// The paths the recent-projects submenu lists, newest first, from a list kept newest last.
std::vector<std::string_view> recent_menu_paths(const std::vector<std::string>& recent);

}  // namespace fumorant2
