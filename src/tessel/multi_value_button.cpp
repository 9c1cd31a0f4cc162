/*
 * Draws a dropdown button reading Multi over the Selected colour at half its alpha, pushed only
 * for that call, and opens or closes the named popup when the button is submitted.
 */
#include "tessel/multi_value_button.h"

#include "tessel/dropdown_button.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/style_stack.h"

namespace tessel {

uint32_t multi_value_button(Context* ctx, std::string_view popup_name) {
    Color fill = ctx->style.color(Color_Id::Selected);
    fill.a = uint8_t(fill.a / 2);
    push_color(ctx, Color_Id::Widget, fill);
    const uint32_t result = dropdown_button(ctx, "Multi", "", true, Hand_Cursor);
    pop_color(ctx);
    if (result & Submitted) toggle_popup(ctx, popup_name);
    return result;
}

}  // namespace tessel
