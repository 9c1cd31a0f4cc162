/*
 * Frames every docked panel. begin_docked_panel claims the panel's rectangle from the panel tree,
 * or the next layout cell, then opens an id scope, a clip rectangle, a layout, a section header
 * and a body layout. end_docked_panel closes those five, so the two calls must enclose the panel's
 * body. The header holds the caller's buttons plus a fullscreen toggle that writes
 * Main_Ui::fullscreen_panel. Its middle rectangle is handed back so docked_panel_tab can place a
 * tab bar there. viewport_contents stacks the viewport's menu bar over its scene.
 */
#include "fumorant2/ui/docked_panel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "fumorant2/ui/panel_layout.h"
#include "fumorant2/ui/viewport_menu_bar.h"
#include "fumorant2/ui/viewport_scene.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/section.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

namespace {

// The panel's fullscreen number is its position in fullscreen_panel_names, and 0 means none. A
// match at position 0 also yields 0, so only names from position 1 onward get a number.
int64_t fullscreen_number(std::string_view name) {
    const auto at = std::find(fullscreen_panel_names.begin(), fullscreen_panel_names.end(), name);
    return at == fullscreen_panel_names.end() ? 0 : int64_t(at - fullscreen_panel_names.begin());
}

}  // namespace

bool begin_docked_panel(tessel::Context* ctx, Main_Ui* ui, tessel_panel_tree::Tree* tree, std::string_view name,
                        std::string* search, Docked_Header* header) {
    const tessel_panel_tree::Handle handle = tessel_panel_tree::queue_panel_rect(ctx, tree, name);
    // With a tree, handle 0 means the panel is hidden. Without a tree the panel always shows.
    if (tree != nullptr && handle == 0) {
        tessel::layout_next(ctx, false);  // the empty rectangle of a hidden panel
        return false;
    }
    const int64_t number = fullscreen_number(name);
    if (number != 0) ctx->hooks.panel_fullscreen_toggle(ctx->hooks.app, ctx, uint64_t(number));
    const tessel::Rect rect = tessel::layout_next(ctx);
    tessel::push_id_raw(ctx, name);
    tessel::push_clip_rect(ctx, rect, true, tessel::Square_Corners);
    tessel::push_layout(ctx, rect, {0, 0});
    const bool fullscreen = number != 0 && ui->fullscreen_panel == number;
    std::vector<tessel::Section_Button> buttons;
    if (header != nullptr) buttons.assign(header->buttons.begin(), header->buttons.end());
    // The caller's buttons take indices 0 to own-1, so the fullscreen button's index equals own.
    // For example, two header buttons put it at index 2.
    const auto own = int64_t(buttons.size());
    buttons.push_back({fullscreen ? "exit_fullscreen" : "enter_fullscreen", "Toggle panel fullscreen"});
    const tessel::Section_Click click = tessel::begin_section(ctx, "#section", search, buttons);
    // Index -1 is the header's handle: clicking it makes this panel the tree's dragged one.
    if (click.clicked && click.index == -1 && handle != 0) tree->dragged = handle;
    if (click.clicked && click.index == own && number != 0) ui->fullscreen_panel = fullscreen ? 0 : number;
    const tessel::Rect middle = tessel::layout_next(ctx);
    if (header != nullptr) {
        header->middle = middle;
        // Only the caller's own buttons are reported. A click on the handle (-1) or on the
        // fullscreen button (own) reports -1.
        header->pressed = click.clicked && click.index >= 0 && click.index < own ? click.index : -1;
    }
    tessel::push_layout(ctx, tessel::layout_next(ctx), {0, 0});
    return true;
}

// Pops in reverse of begin_docked_panel's pushes: body layout, section, panel layout, clip, id.
void end_docked_panel(tessel::Context* ctx) {
    tessel::pop_layout(ctx);
    tessel::end_section(ctx);
    tessel::pop_layout(ctx);
    tessel::pop_clip_rect(ctx);
    tessel::pop_id(ctx);
}

void docked_panel_tab(tessel::Context* ctx, const Docked_Header& header, std::string_view label, std::string_view tab) {
    tessel::push_layout(ctx, header.middle, {0, 0});
    const tessel::Unit fill[] = {tessel::Unit::fill()};
    tessel::layout_row(ctx, fill, fill, true);
    const std::string_view tabs[] = {tab};
    tessel::section_tab_group(ctx, label, tabs, -1);
    tessel::pop_layout(ctx);
}

void viewport_contents(tessel::Context* ctx, Main_Ui* ui) {
    const tessel::Unit fill[] = {tessel::Unit::fill()};
    const tessel::Unit menu_row[] = {tessel::Unit::px(24)};
    // The rows sit flush, so the scene gets every pixel the panel has left.
    tessel::push_size(ctx, tessel::Size_Id::Spacing_Y, tessel::Unit::px(0));
    // A 24 px row for the menu bar, then a row that fills the rest for the scene.
    tessel::layout_row(ctx, fill, menu_row, true);
    ui_viewport_menu_bar(ctx, ui);
    tessel::layout_row(ctx, fill, fill, true);
    ui_viewport_scene(ctx, ui, "viewport");
    tessel::pop_size(ctx);
}

}  // namespace fumorant2
