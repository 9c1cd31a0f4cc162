#pragma once
// A docked panel's frame: a section header whose handle starts re-docking the panel and
// whose button toggles the panel fullscreen, over the body.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"
#include "tessel/panel_tree.h"
#include "tessel/section.h"

namespace fumorant2 {

// What a panel puts into its header beside the fullscreen button, and what came of it.
struct Docked_Header {
    std::span<const tessel::Section_Button> buttons;  // left of the fullscreen button
    int64_t pressed = -1;                             // out: the index of the one pressed, else -1
    tessel::Rect middle;                              // out: the header's free middle part
};

// Takes the panel's leaf rectangle from `tree`, or the next cell when `tree` is null (the
// panel fills the window alone), and lets the application's fullscreen switch see it
// (the toolkit hook `panel_fullscreen_toggle`). False when the panel is hidden; otherwise
// the body's layout is open below the header until end_docked_panel.
// With `search` the header has a search box over that text; with `header` its buttons
// and its middle part (for tabs and tools) are the panel's.
bool begin_docked_panel(tessel::Context* ctx, Main_Ui* ui, tessel_panel_tree::Tree* tree, std::string_view name,
                        std::string* search = nullptr, Docked_Header* header = nullptr);
void end_docked_panel(tessel::Context* ctx);

// The tab bar of a panel with one tab, in the header's middle part.
void docked_panel_tab(tessel::Context* ctx, const Docked_Header& header, std::string_view label, std::string_view tab);

// The menu bar and scene alone, in the current layout (the floating viewport's body).
void viewport_contents(tessel::Context* ctx, Main_Ui* ui);

}  // namespace fumorant2
