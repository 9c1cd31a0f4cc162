/*
 * Draws a one-row header and, when it is open, sets up the indented layout and id scope for its
 * content. begin_collapsible reads the open flag from per-id state, flips and stores it on a
 * click, and on an open result pushes a cell layout and the header's id. end_collapsible pops
 * these in reverse order, so it belongs only after a call that returned true.
 */
#include "tessel/collapsible.h"

#include <string>

#include "tessel/control_text.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/textbox.h"

namespace tessel {

namespace {

// A value stored under this id that is not a bool stops the program rather than being read as
// closed.
bool stored_open(Context* ctx, uint64_t id, bool default_open) {
    const Basic stored = get_state(ctx, id, Basic{default_open});
    const bool* open = std::get_if<bool>(&stored);
    if (open == nullptr) runtime::fatal_stop("The state of header " + std::to_string(id) + " is not a bool");
    return *open;
}

// On top of every window, wherever it was.
void open_popup_on_top(Context* ctx, std::string_view name) {
    // Raising top_z_index first and then copying it gives this window a z index above every window
    // raised before it.
    Window* w = get_window_by_id(ctx, hash_label(id_seed(ctx), name), 0);
    ctx->top_z_index += 1;
    w->z_index = ctx->top_z_index;
    w->open = true;
}

}  // namespace

bool begin_collapsible(Context* ctx, std::string_view label, std::string_view icon, bool default_open,
                       std::span<const std::array<int32_t, 2>> highlights, Rect override_rect, std::string_view popup,
                       uint64_t options) {
    const Unit fill[] = {Unit::fill()};
    layout_row(ctx, fill, {}, true);
    Rect rect = layout_next(ctx);
    // A zero width keeps the laid-out cell; y and height always come from the layout.
    if (override_rect.w != 0) {
        rect.x = override_rect.x;
        rect.w = override_rect.w;
    }
    const uint64_t id = get_id(ctx, label);
    const uint32_t interaction = update_control(ctx, id, rect, uint32_t(options));
    draw_widget_background(ctx, rect, options, Color_Id::Treenode_Background);

    // The test is numeric, so options of 0x40000 alone also make a leaf.
    const bool leaf = options >= Not_Expandable;
    bool open = stored_open(ctx, id, default_open);
    if (!leaf && (interaction & Clicked)) {
        open = !open;
        set_state(ctx, id, Basic{open});
    }
    if (leaf && open) {
        // A row that could once be opened may have left its state open.
        set_state(ctx, id, Basic{false});
        open = false;
    }

    const int32_t h = rect.h;
    int32_t x = rect.x;
    if (!icon.empty()) {
        draw_icon(ctx, id, {x, rect.y, h, h}, icon, 0);
        x += h;
    }
    // Icons are squares of the row's height placed left to right: the optional icon, then the
    // arrow, then the label takes the rest of the row.
    draw_icon(ctx, id, {x, rect.y, h, h}, leaf ? "blank" : open ? "minimize_cell" : "expand_cell", 0);
    x += h;
    push_size(ctx, Size_Id::Padding_X, Unit::px(0));
    draw_text_highlighted(ctx, {x, rect.y, rect.x + rect.w - x, h}, label_display_text(label), highlights, options);
    pop_size(ctx);
    draw_control_highlight(ctx, id, rect, options);

    if ((interaction & Right_Clicked) && !popup.empty()) open_popup_on_top(ctx, popup);

    // The indent column is taken and left empty, so the content's cell layout starts one
    // Treenode_Indent to the right.
    if (open) {
        const Unit columns[] = {Unit::of(Size_Id::Treenode_Indent), Unit::fill()};
        layout_row(ctx, columns, {}, true);
        layout_next(ctx);
        push_cell_layout(ctx, Unit::px(0), Unit::px(0));
        ctx->id_stack.push_back(id);
    }
    ctx->last_rect = rect;
    return open;
}

void end_collapsible(Context* ctx) {
    pop_id(ctx);
    pop_layout(ctx);
}

}  // namespace tessel
