/*
 * Lays out a label, a check box and a colour swatch across one cell. The cell is queued back,
 * filled in the Widget colour and split into a fill column and two 75-pixel columns, all under an
 * id scope keyed by the flag's address.
 */
#include "tessel/checkbox_color_row.h"

#include "tessel/button.h"
#include "tessel/color_widgets.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/layout.h"

namespace tessel {

void checkbox_color_row(Context* ctx, std::string_view label, bool* flag, std::span<double, 3> color) {
    const Rect cell = layout_next(ctx);
    queue_rect(ctx, cell);
    push_id_ptr(ctx, flag);
    draw_rect(ctx, cell, ctx->style.color(Color_Id::Widget));
    push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const Unit widths[] = {Unit::fill(), Unit::px(75), Unit::px(75)};
    const Unit height[] = {Unit::fill()};
    layout_row(ctx, widths, height, true);
    draw_control_text(ctx, layout_next(ctx), label_display_text(label), ctx->style.color(Color_Id::Text_Dim),
                      Font_Id::Font, 0);
    checkbox(ctx, "##checkboxpicker", flag, "", {}, 0);
    // A second id scope keeps the swatch's ids apart from the check box's; both scopes are popped
    // after the layout.
    push_id_int(ctx, 1);
    color_swatch_button(ctx, "##color", color, nullptr);
    pop_layout(ctx);
    pop_id(ctx);
    pop_id(ctx);
}

}  // namespace tessel
