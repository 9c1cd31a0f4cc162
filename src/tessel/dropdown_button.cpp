/*
 * Draws a popup-opening button: dropdown_button runs the control's interaction under the id of its
 * label, turns a press of the left mouse button alone into Submitted so popups open on the press,
 * then draws the background, text and icon, the optional arrow and the highlight. menu_bar_button
 * pushes a transparent widget colour and the small font, sizes a one-cell row to its label, calls
 * dropdown_button and pops both pushes in reverse order.
 */
#include "tessel/dropdown_button.h"

#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/renderer/font.h"
#include "tessel/style_stack.h"

namespace tessel {

uint32_t dropdown_button(Context* ctx, std::string_view label, std::string_view icon, bool show_arrow,
                         uint64_t flags) {
    const uint64_t id = get_id(ctx, label);
    const Rect rect = layout_next(ctx);
    uint32_t result = update_control(ctx, id, rect, uint32_t(flags));
    Mouse_Buttons left;
    left.add(Mouse_Button::Left);
    // Submitted needs the left button to be the only one pressed this frame; left and right
    // pressed together give none.
    if ((result & Pressed) && ctx->io.mouse_pressed == left) result |= Submitted;
    draw_widget_background(ctx, rect, flags);
    const std::string_view text = label_display_text(label);
    const Color text_color = ctx->style.color(Color_Id::Text);
    if (show_arrow) {
        // The text area stops one square of side rect.h short of the right end, which the arrow
        // fills.
        draw_control_text_icon(ctx, id, {rect.x, rect.y, rect.w - rect.h, rect.h}, text, icon, text_color, Font_Id::Font,
                               flags);
        draw_icon(ctx, id, {rect.x + rect.w - rect.h, rect.y, rect.h, rect.h}, "scroll_down", 0);
    } else {
        draw_control_text_icon(ctx, id, rect, text, icon, text_color, Font_Id::Font, flags);
    }
    draw_control_highlight(ctx, id, rect, flags);
    return result;
}

void menu_bar_button(Context* ctx, std::string_view label, std::string_view popup_name, std::string_view icon) {
    Style& style = ctx->style;
    push_color(ctx, Color_Id::Widget, Color{});
    push_font(ctx, Font_Id::Font, style.font(Font_Id::Font_Small));
    const int32_t padding = style.size(Size_Id::Padding_X);
    // The font slot was just pushed to the small font, so this measures the label as it will be
    // drawn.
    int32_t width = int32_t(tessel_renderer::measure_text(style.font(Font_Id::Font), label_display_text(label)));
    // Example with padding 4 and a label 40 wide: 48 without an icon; with an icon and a height of
    // 20, 40 + 20 + 16 = 76.
    width += icon.empty() ? 2 * padding : style.size(Size_Id::Height) + 4 * padding;
    const Unit widths[] = {Unit::px(-width)};
    layout_row(ctx, widths, {}, false);
    if (dropdown_button(ctx, label, icon, !icon.empty(), TEXT_NO_ELLIPSIS) & Submitted) toggle_popup(ctx, popup_name);
    pop_font(ctx);
    pop_color(ctx);
}

}  // namespace tessel
