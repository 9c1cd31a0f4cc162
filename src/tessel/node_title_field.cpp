/*
 * Shows a node's icon and label as a title row and turns it into an inline text box for renaming.
 * Whether the title is being edited is kept in widget state under the "#node-header" id, read at
 * the start of each call and written back at the end. A double click, or Rename in the right-click
 * popup, makes the label's text box active before it is drawn. Editing ends on the first frame
 * that box is no longer the active widget.
 */
#include "tessel/node_title_field.h"

#include "tessel/control_text.h"
#include "tessel/draw_helpers.h"
#include "tessel/icons.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/textbox.h"
#include "tessel/tooltip.h"

namespace tessel {

namespace {

// The label's text box in the title's cell: a 20 pixel place for the icon, then 360
// pixels of box, header high. True while the box stays the active widget.
bool edit_label(Context* ctx, graph::Node* node, Rect title) {
    push_font(ctx, Font_Id::Font, ctx->style.font(Font_Id::Font2));
    const int32_t icon_place = resolve_unit(ctx, Unit::px(20)) + ctx->style.size(Size_Id::Spacing_X);
    const int32_t inset = ctx->style.size(Size_Id::Padding_Y);
    const int32_t height = ctx->style.size(Size_Id::Header_Height);
    queue_rect(ctx, {title.x + icon_place, title.y + inset, resolve_unit(ctx, Unit::px(360)), height - 2 * inset});
    textbox(ctx, &node->label, node->info->label, Clear_Button);
    // The text box's id is in last_id now, so comparing it with active_id tells whether editing
    // goes on.
    const bool active = ctx->active_id == ctx->last_id;
    pop_font(ctx);
    return active;
}

// Makes the label's text box the active widget before it is drawn.
void start_editing(Context* ctx, graph::Node* node) {
    ctx->active_id = get_id_ptr(ctx, &node->label);
    ctx->updated_active = true;
}

}  // namespace

bool node_title_field(Context* ctx, graph::Node* node, std::string_view icon) {
    const uint64_t state_id = get_id(ctx, "#node-header");
    const Basic stored = get_state(ctx, state_id, Basic{false});
    // A stored value that is not a bool counts as not editing.
    bool editing = std::holds_alternative<bool>(stored) && std::get<bool>(stored);

    const Rect rect = layout_next(ctx);
    if (!editing) {
        const uint64_t id = get_id(ctx, "#node-title");
        const uint32_t result = update_control(ctx, id, rect, 0);
        // The icon takes a square as tall as the row at its left; the label fills the rest.
        draw_icon_image(ctx, {rect.x, rect.y, rect.h, rect.h}, format_icon_size_name(icon, true),
                        ctx->style.color(Color_Id::Text));
        draw_control_text(ctx, {rect.x + rect.h, rect.y, rect.w - rect.h, rect.h}, node->label,
                          ctx->style.color(Color_Id::Text), Font_Id::Font2, 0);
        tooltip(ctx, node->info->description, "", false, false);
        if (result & Right_Clicked) toggle_popup(ctx, "#node-title-context");
        bool rename = false;
        if (begin_popup(ctx, "#node-title-context", Unit::px(0))) {
            // Rename reacts to Pressed rather than Submitted.
            rename = (menu_item(ctx, "Rename", "", "", 0) & Pressed) != 0;
            end_popup(ctx);
        }
        // A double click needs this frame's press to be a left press with a click count of exactly
        // 2.
        const bool double_click = (result & Pressed) && ctx->io.mouse_pressed.has(Mouse_Button::Left) &&
                                  ctx->io.click_count == 2;
        if (rename || double_click) {
            start_editing(ctx, node);
            editing = true;
        }
    }
    // On the frame editing begins, the text box is drawn in this same call, already active.
    if (editing) editing = edit_label(ctx, node, rect);
    set_state(ctx, state_id, Basic{editing});
    return editing;
}

}  // namespace tessel
