/*
 * Swaps in the small regular and bold fonts and a single-row cell layout with 2 px vertical
 * padding. end_preview_menu_bar pops that layout and both fonts, so each begin needs one end later
 * in the same frame.
 */
#include "fumorant2/ui/preview_menu_bar.h"

#include "tessel/layout.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

using tessel::Font_Id;
using tessel::Unit;

Unit begin_preview_menu_bar(tessel::Context* ctx, tessel::Rect toolbar) {
    tessel::push_font(ctx, Font_Id::Font, ctx->style.font(Font_Id::Font_Small));
    tessel::push_font(ctx, Font_Id::Font_Bold, ctx->style.font(Font_Id::Font_Small_Bold));
    tessel::queue_rect(ctx, toolbar);
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(2));
    const Unit fill[] = {Unit::fill()};
    tessel::layout_row(ctx, fill, {}, true);
    return Unit::of(tessel::Size_Id::Spacing_X);
}

void end_preview_menu_bar(tessel::Context* ctx) {
    tessel::pop_layout(ctx);
    tessel::pop_font(ctx);
    tessel::pop_font(ctx);
}

}  // namespace fumorant2
