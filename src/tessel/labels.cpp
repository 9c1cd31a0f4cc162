/*
 * Draws the label widgets and composite rows declared in the header, each taking its cells from
 * the top layout through layout_next. Composite rows push a cell layout over the next cell, set
 * their own columns with layout_row, and pop it again before returning, with the ids they push
 * popped in reverse order. Text pieces placed side by side are chained through the advance that
 * text_from returns, with one blank's width between them. Rows with a background take a cell,
 * queue it again and draw over it, so push_cell_layout gets back the same rectangle.
 */
#include "tessel/labels.h"

#include <algorithm>
#include <string>

#include "tessel/button.h"
#include "tessel/color_widgets.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/dropdown.h"
#include "tessel/dropdown_button.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/popup.h"
#include "tessel/renderer/font.h"
#include "tessel/search.h"
#include "tessel/string_conversion/value_format.h"
#include "tessel/style_stack.h"

namespace tessel {

namespace {

// Width of one space in the given font, used as the gap between adjoining text pieces.
int32_t blank_width(Context* ctx, Font_Id font) {
    return int32_t(tessel_renderer::measure_text(ctx->style.font(font), " "));
}

// Draws from `x` to the cell's right end; the advance drawn.
int32_t text_from(Context* ctx, Rect cell, int32_t x, std::string_view text, Color_Id color, Font_Id font) {
    // The box runs from x to the cell's right edge: for a cell at x 10 and 200 wide, drawing from
    // x 50 gives a box 160 wide.
    return draw_control_text(ctx, {x, cell.y, cell.x + cell.w - x, cell.h}, text, ctx->style.color(color), font, 0);
}

// The attention badge in the row's last cell; its tooltip spans the caption cell from the
// end of the value text.
void attention_badge(Context* ctx, Rect caption_cell, int32_t text_end, std::string_view attention) {
    // The badge takes the row's second column, the 30-pixel one that caption_row sets up.
    const Rect cell = layout_next(ctx);
    // Queues a square as wide as the cell and centred vertically, so the button below takes it
    // instead of the whole cell: a 30x40 cell yields a 30x30 square 5 pixels down.
    queue_rect(ctx, {cell.x, cell.y + (cell.h - cell.w) / 2, cell.w, cell.w});
    button(ctx, "##attention", "attention_small", TEXT_CENTER | No_Background);
    // The tooltip opens only while the badge button just drawn is the hovered widget.
    if (ctx->hover_id != ctx->last_id) return;
    // The tooltip text uses the small font by pushing it in place of Font; pop_font at the end
    // restores it.
    push_font(ctx, Font_Id::Font, ctx->style.font(Font_Id::Font_Small));
    const int32_t padding = ctx->style.size(Size_Id::Padding_X);
    // The tip starts one padding to the right of the value text, reaches the caption cell's right
    // edge, and is inset by one padding at top and bottom.
    const Rect tip{text_end + padding, caption_cell.y + padding, caption_cell.x + caption_cell.w - text_end,
                   caption_cell.h - 2 * padding};
    const bool shown = begin_tooltip(ctx, tip, true, false);
    if (shown) {
        const Unit thin[] = {Unit::px(1)};
        layout_row(ctx, {}, thin, true);
        text(ctx, attention, Font_Id::Font);
    }
    // end_tooltip is called whether or not the tooltip was shown, with begin_tooltip's result.
    end_tooltip(ctx, shown);
    pop_font(ctx);
}

}  // namespace

void label(Context* ctx, std::string_view text, std::string_view icon) {
    // Only the part before the id suffix is drawn.
    draw_control_text_icon(ctx, 0, layout_next(ctx), label_display_text(text), icon, ctx->style.color(Color_Id::Text),
                           Font_Id::Font, 0);
}

void label_colored(Context* ctx, std::string_view text, Color_Id color, uint64_t options) {
    draw_control_text(ctx, layout_next(ctx), label_display_text(text), ctx->style.color(color), Font_Id::Font, options);
}

void dotted_label(Context* ctx, std::string_view text, std::span<const std::array<int32_t, 2>> highlights) {
    const Rect cell = layout_next(ctx);
    // The returned width is where the text ends, and the leader's start is placed from it.
    const int32_t width = draw_text_highlighted(ctx, cell, text, highlights, 0);
    const Style& style = ctx->style;
    // For a cell at x 0, with text 80 wide, padding 4 and a 4-pixel blank, the leader starts at
    // 88.
    const int32_t x0 = cell.x + width + style.size(Size_Id::Padding_X) + blank_width(ctx, Font_Id::Font);
    const int32_t x1 = cell.x + cell.w;
    // When the text reaches that point or beyond, only the text is drawn.
    if (x0 >= x1) return;
    const double text_height = ctx->style.fonts[size_t(Font_Id::Font)]->character_height;
    // The leader sits one pixel above the bottom of the first text line, which lies character
    // height times line height below the cell's top.
    const int32_t y = cell.y + int32_t(text_height * style.line_height) - resolve_unit(ctx, Unit::px(1));
    draw_dashed_line(ctx, {x0, y}, {x1, y}, style.color(Color_Id::Dimmer), 1, 2);
}

void value_label(Context* ctx, double value, std::string_view unit, std::string_view format) {
    const Rect cell = layout_next(ctx);
    // The formatted value is drawn first, and its advance places the unit one blank further right,
    // in the dim colour.
    const int32_t width = text_from(ctx, cell, cell.x, string_conversion::format_value(format, value), Color_Id::Text,
                                    Font_Id::Font);
    text_from(ctx, cell, cell.x + width + blank_width(ctx, Font_Id::Font), unit, Color_Id::Text_Dim, Font_Id::Font);
}

void draw_widget_outline(Context* ctx, Rect rect, Color_Id color, uint64_t options) {
    if (options & No_Background) return;
    const Color c = ctx->style.color(color);
    if (options & Square_Corners) {
        draw_rect_border(ctx, rect, c);
        return;
    }
    // Use_Corner_Radius2 selects the second radius size, and corner_mask turns the options into
    // the set of corners that stay rounded.
    const Size_Id radius = (options & Use_Corner_Radius2) ? Size_Id::Corner_Radius2 : Size_Id::Corner_Radius;
    draw_rect_rounded_outline(ctx, rect, c, ctx->style.size(radius), corner_mask(options));
}

void caption_row(Context* ctx, std::string_view caption, std::string_view value, std::string_view icon,
                 std::string_view attention) {
    // Takes the caller's next cell without padding and splits it into a fill column for the text
    // and a 30-pixel column for the attention badge.
    push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    // Ids pushed inside, such as the badge button's, hang off the caption text.
    push_id_raw(ctx, caption);
    const Unit widths[] = {Unit::fill(), Unit::px(30)};
    const Unit height[] = {Unit::of(Size_Id::Header_Height)};
    layout_row(ctx, widths, height, true);
    const Rect cell = layout_next(ctx);
    int32_t x = cell.x;
    if (!icon.empty()) {
        // With an icon, the text starts after a 28-pixel icon box and one padding.
        const int32_t icon_width = resolve_unit(ctx, Unit::px(28));
        draw_icon(ctx, 0, {cell.x, cell.y, icon_width, cell.h}, icon, 0);
        x += icon_width + ctx->style.size(Size_Id::Padding_X);
    }
    // Padding_X is zeroed only around the two text draws; the badge below sees the restored
    // padding.
    push_size(ctx, Size_Id::Padding_X, Unit::px(0));
    // After both draws, x is the end of the value text, where the badge's tooltip starts.
    x += text_from(ctx, cell, x, caption, Color_Id::Text, Font_Id::Font2) + blank_width(ctx, Font_Id::Font2);
    x += text_from(ctx, cell, x, value, Color_Id::Text_Dim, Font_Id::Font2);
    pop_size(ctx);
    if (!attention.empty()) attention_badge(ctx, cell, x, attention);
    const Unit fill[] = {Unit::fill()};
    const Unit normal[] = {Unit::of(Size_Id::Height)};
    // Resets the inner layout to one fill column of normal Height before it is popped into the
    // caller's layout.
    layout_row(ctx, fill, normal, true);
    pop_id(ctx);
    pop_layout(ctx);
}

bool search_checkbox_row(Context* ctx, std::string_view label, bool* flag, std::string_view search) {
    push_id_raw(ctx, label);
    // When the label does not match, nothing is drawn and no cell is taken, so filtered-out rows
    // leave no gap.
    const Search_Result match = search_match(label, search);
    if (match.matched) {
        dotted_label(ctx, label, highlight_ranges(match.ranges));
        // The fixed checkbox id "Enabled" is told apart per row by the label id pushed above.
        checkbox(ctx, "Enabled", flag, "", {}, Hand_Cursor);
    }
    pop_id(ctx);
    return match.matched;
}

uint32_t dropdown_row(Context* ctx, std::string_view label, std::span<const std::string_view> items, int64_t* index) {
    const Rect cell = layout_next(ctx);
    // Queues the cell just taken so that push_cell_layout below gets the same rectangle back after
    // the Widget background is drawn on it.
    queue_rect(ctx, cell);
    draw_rect(ctx, cell, ctx->style.color(Color_Id::Widget));
    push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    // The label fills the left, and the dropdown button takes 150 pixels at the right.
    const Unit widths[] = {Unit::fill(), Unit::px(150)};
    const Unit fill[] = {Unit::fill()};
    layout_row(ctx, widths, fill, true);
    draw_control_text(ctx, layout_next(ctx), label_display_text(label), ctx->style.color(Color_Id::Text_Dim),
                      Font_Id::Font, 0);
    push_id_raw(ctx, label);
    // The button shows the current item; submitting it opens or closes the popup named by the
    // label.
    if (dropdown_button(ctx, shown_item(items, *index, "###button"), "", true, Hand_Cursor | Square_Corners) & Submitted) toggle_popup(ctx, label);
    uint32_t result = 0;
    if (begin_popup(ctx, label, Unit::px(0))) {
        for (size_t i = 0; i < items.size(); ++i) {
            // The current item is drawn in the Selected colour by temporarily replacing Widget.
            const bool current = int64_t(i) == *index;
            if (current) push_color(ctx, Color_Id::Widget, ctx->style.color(Color_Id::Selected));
            // Each item's id is its index, so items with equal text stay distinct.
            push_id_int(ctx, int64_t(i));
            const bool chosen = menu_item(ctx, items[i], "", "", Hand_Cursor | Square_Corners) & Submitted;
            pop_id(ctx);
            if (current) pop_color(ctx);
            // Choosing the item that is already current stores the same index and leaves the
            // result at 0.
            if (chosen && !current) result = Submitted | Changed;
            if (chosen) *index = int64_t(i);
        }
        end_popup(ctx);
    }
    pop_id(ctx);
    pop_layout(ctx);
    return result;
}

void checkbox_color_row(Context* ctx, std::string_view label, bool* flag, std::span<double, 3> color) {
    const Rect cell = layout_next(ctx);
    queue_rect(ctx, cell);
    // All ids of the row hang off the flag's address, so two rows with the same label still
    // differ.
    push_id_ptr(ctx, flag);
    draw_rect(ctx, cell, ctx->style.color(Color_Id::Widget));
    push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const Unit widths[] = {Unit::fill(), Unit::px(75), Unit::px(75)};
    const Unit height[] = {Unit::fill()};
    layout_row(ctx, widths, height, true);
    draw_control_text(ctx, layout_next(ctx), label_display_text(label), ctx->style.color(Color_Id::Text_Dim),
                      Font_Id::Font, 0);
    checkbox(ctx, "##checkboxpicker", flag, "", {}, 0);
    // The swatch's id sits one level deeper, under 1, apart from the checkbox's id.
    push_id_int(ctx, 1);
    color_swatch_button(ctx, "##color", color, nullptr);
    // The cell layout is popped first, then the swatch's id and the flag's id.
    pop_layout(ctx);
    pop_id(ctx);
    pop_id(ctx);
}

}  // namespace tessel
