/*
 * Frames each docked panel. begin_docked_panel takes the panel's rectangle from the panel tree and
 * passes the panel's number in fullscreen_panel_names to the context's panel_fullscreen_toggle
 * hook. It then opens an id scope, a clip and a layout over that rectangle and draws the header
 * row, and end_docked_panel closes them in reverse. A true return must be followed by
 * end_docked_panel, as placeholder_panel and viewport_panel do, while a false return opens
 * nothing.
 */
#include "fumorant2/ui/placeholder_panel.h"

#include <algorithm>
#include <string>

#include "fumorant2/ui/panel_layout.h"
#include "fumorant2/ui/viewport_menu_bar.h"
#include "fumorant2/ui/viewport_scene.h"
#include "tessel/button.h"
#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

bool begin_docked_panel(tessel::Context* ctx, tessel_panel_tree::Tree* tree, std::string_view name) {
    const tessel_panel_tree::Handle handle = tessel_panel_tree::queue_panel_rect(ctx, tree, name);
    // A null tree skips this test, so the panel is drawn into the next cell even when the handle
    // is 0.
    if (tree != nullptr && handle == 0) {
        tessel::layout_next(ctx, false);  // the empty rectangle of a hidden panel
        return false;
    }
    // The search starts after the first entry, so the number passed to the hook is at least 1;
    // names not in the list never reach the hook.
    const auto number = std::find(fullscreen_panel_names.begin() + 1, fullscreen_panel_names.end(), name);
    if (number != fullscreen_panel_names.end())
        ctx->hooks.panel_fullscreen_toggle(ctx->hooks.app, ctx, uint64_t(number - fullscreen_panel_names.begin()));
    const tessel::Rect rect = tessel::layout_next(ctx);
    tessel::push_id_raw(ctx, name);
    tessel::push_clip_rect(ctx, rect, true, tessel::Square_Corners);
    tessel::push_layout(ctx, rect, {0, 0});
    const tessel::Unit header[] = {tessel::Unit::of(tessel::Size_Id::Header_Height)};
    tessel::layout_row(ctx, {}, header, true);
    tessel::draw_rect(ctx, {rect.x, rect.y, rect.w, ctx->style.size(tessel::Size_Id::Header_Height)},
                      ctx->style.color(tessel::Color_Id::Header_Background));
    const std::string label = std::string(name) + "##header";
    // Dragging starts only for a panel that has a handle, so with a null tree the header button
    // does nothing.
    if ((tessel::button(ctx, label, "", tessel::No_Background) & tessel::Pressed) && handle != 0) tree->dragged = handle;
    return true;
}

void end_docked_panel(tessel::Context* ctx) {
    tessel::pop_layout(ctx);
    tessel::pop_clip_rect(ctx);
    tessel::pop_id(ctx);
}

void placeholder_panel(tessel::Context* ctx, tessel_panel_tree::Tree* tree, std::string_view name) {
    if (begin_docked_panel(ctx, tree, name)) end_docked_panel(ctx);
}

void viewport_contents(tessel::Context* ctx, Main_Ui* ui) {
    const tessel::Unit fill[] = {tessel::Unit::fill()};
    const tessel::Unit menu_row[] = {tessel::Unit::px(24)};
    // The rows sit flush, so the scene gets every pixel the panel has left.
    tessel::push_size(ctx, tessel::Size_Id::Spacing_Y, tessel::Unit::px(0));
    tessel::layout_row(ctx, fill, menu_row, true);
    ui_viewport_menu_bar(ctx, ui);
    tessel::layout_row(ctx, fill, fill, true);
    ui_viewport_scene(ctx, ui, "viewport");
    tessel::pop_size(ctx);
}

void viewport_panel(tessel::Context* ctx, Main_Ui* ui, tessel_panel_tree::Tree* tree) {
    if (!begin_docked_panel(ctx, tree, "viewport")) return;
    viewport_contents(ctx, ui);
    end_docked_panel(ctx);
}

}  // namespace fumorant2
