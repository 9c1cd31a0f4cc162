/*
 * Draws the debug viewer's labelled rows. begin_row paints a rounded Widget-coloured background
 * over the next cell. It then pushes a two-column layout over that cell and draws the dim label in
 * the left fill column, which leaves the fixed right column as the caller's next cell. The info
 * and slider rows fill that right column and then pop the layout begin_row pushed. The dropdown
 * and switch rows do not use begin_row; they pass straight to the toolkit's own row controls.
 */
#include "fumorant2/ui/viewer_rows.h"

#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/slider.h"
#include "tessel/string_conversion/string_conversion.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

namespace {

using tessel::Color_Id;
using tessel::Unit;

// The row's background over the next cell, and a nested layout of the label's column and
// a right column of `right` over that same cell; the label is drawn.
void begin_row(tessel::Context* ctx, std::string_view label, Unit right) {
    const tessel::Rect cell = tessel::layout_next(ctx);
    // The cell is queued back so that push_cell_layout below takes it as the area to subdivide;
    // the background is drawn over the same rect.
    tessel::queue_rect(ctx, cell);
    tessel::draw_rect_rounded(ctx, cell, ctx->style.color(Color_Id::Widget),
                              ctx->style.size(tessel::Size_Id::Corner_Radius), tessel_renderer::ALL_CORNERS);
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const Unit widths[] = {Unit::fill(), right};
    const Unit fill[] = {Unit::fill()};
    // One row: the label takes what the right column leaves, and both columns fill the cell's
    // height.
    tessel::layout_row(ctx, widths, fill, true);
    // Consuming the left column here makes the caller's next layout_next return the right column.
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), tessel::label_display_text(label),
                              ctx->style.color(Color_Id::Text_Dim), tessel::Font_Id::Font, 0);
}

}  // namespace

void viewer_info_row(tessel::Context* ctx, std::string_view label, std::string_view value, Color_Id value_color) {
    begin_row(ctx, label, Unit::px(150));
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), value, ctx->style.color(value_color),
                              tessel::Font_Id::Font, tessel::TEXT_RIGHT);
    // Balances the push in begin_row; each caller of begin_row must pop once after filling its
    // right column.
    tessel::pop_layout(ctx);
}

uint32_t viewer_slider_row(tessel::Context* ctx, std::string_view label, double* value, double min, double max) {
    begin_row(ctx, label, Unit::px(150));
    // The label also serves as the slider's id. The step is 1.0, and the result is returned so the
    // caller can see whether the value changed.
    const uint32_t result =
        tessel::slider(ctx, label, value, min, max, 1.0, string_conversion::runtime_format_converter("%v", ""), 0);
    tessel::pop_layout(ctx);
    return result;
}

uint32_t viewer_dropdown_row(tessel::Context* ctx, std::string_view label, std::span<const std::string_view> items,
                             int64_t* index) {
    // This row does not go through begin_row; its label, background and layout are the toolkit's.
    return tessel::dropdown_row(ctx, label, items, index);
}

void viewer_toggle_colour_row(tessel::Context* ctx, std::string_view label, bool* flag, std::span<double, 3> colour) {
    tessel::checkbox_color_row(ctx, label, flag, colour);
}

}  // namespace fumorant2
