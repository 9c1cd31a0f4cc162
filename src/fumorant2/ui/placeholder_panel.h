#pragma once
// A docked panel's frame: a section header whose handle starts re-docking the panel and
// whose button toggles the panel fullscreen, over the body. Panels still to come show the
// frame over an empty body.

#include <string>
#include <string_view>

#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"
#include "tessel/panel_tree.h"

namespace fumorant2 {

// Takes the panel's leaf rectangle from `tree`, or the next cell when `tree` is null (the
// panel fills the window alone), and lets the application's fullscreen switch see it
// (the toolkit hook `panel_fullscreen_toggle`). False when the panel is hidden; otherwise
// the body's layout is open below the header until end_docked_panel.
// With `search` the header has a search box over that text.
bool begin_docked_panel(tessel::Context* ctx, Main_Ui* ui, tessel_panel_tree::Tree* tree, std::string_view name,
                        std::string* search = nullptr);
void end_docked_panel(tessel::Context* ctx);

void placeholder_panel(tessel::Context* ctx, Main_Ui* ui, tessel_panel_tree::Tree* tree, std::string_view name);

// The viewport: its menu bar in a 24 pixel row over the scene.
void viewport_panel(tessel::Context* ctx, Main_Ui* ui, tessel_panel_tree::Tree* tree);
// The menu bar and scene alone, in the current layout (the floating viewport's body).
void viewport_contents(tessel::Context* ctx, Main_Ui* ui);

}  // namespace fumorant2
