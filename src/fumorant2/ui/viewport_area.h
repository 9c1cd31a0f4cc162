#pragma once
// The docked viewport area: a section whose header carries the tabs "Scene", "Render",
// "Export" (and "Debug" in debug mode) and hands the rest of the header and the body to
// the selected tab; and the notice box the tabs show when they have no picture.

#include <string_view>

#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"
#include "tessel/panel_tree.h"

namespace fumorant2 {

// Draws into the "viewport" leaf of `tree`, or the next cell without a tree (fullscreen).
void ui_viewport_area(tessel::Context* ctx, Main_Ui* ui, tessel_panel_tree::Tree* tree);

// A box of 490 x 130 scaled pixels centred in the next cell, the icon at its left; the
// caller's next cell is then the box's text area.
void notice_box(tessel::Context* ctx, std::string_view icon);

}  // namespace fumorant2
