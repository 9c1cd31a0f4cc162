/*
 * Draws the debug window: one row per entry in ctx->debug_variables, with its label in a 120-pixel
 * column and an editor filling the rest. A string pointer gets a text box; every other pointer
 * type gets a draggable number field that works through a double. Each style push is matched by a
 * pop, in reverse order, after the window ends.
 */
#include "tessel/sdl/debug_variables.h"

#include <cmath>

#include "tessel/control_text.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/slider.h"
#include "tessel/style_stack.h"
#include "tessel/textbox.h"
#include "tessel/window.h"

namespace tessel_sdl {

namespace {

using namespace tessel;

// Numbers of every width are edited as a double; the variable is written back only when
// the edit changed it, so a large integer is not rounded by merely being shown.
template <typename T>
void number_editor(Context* ctx, T* variable) {
    double value = double(*variable);
    drag_number_field(ctx, "value", &value, 0, 0, 1.0, string_conversion::float_converter);
    // Converting back with T(value) truncates a fractional result for integer types.
    if (value != double(*variable)) *variable = T(value);
}

void editor(Context* ctx, const Debug_Variable& var) {
    if (std::string* const* text = std::get_if<std::string*>(&var)) {
        // The text box's id comes from the string's address, so each string keeps its own edit
        // state.
        textbox_raw(ctx, get_id_ptr(ctx, *text), layout_next(ctx), *text, "", 0);
        return;
    }
    std::visit(
        [&](auto* variable) {
            // The string branch is compiled out here because strings were handled above. This lets
            // the generic lambda build for every alternative of the variant.
            if constexpr (!std::is_same_v<decltype(variable), std::string*>) number_editor(ctx, variable);
        },
        var);
}

}  // namespace

void show_debug_variables(Context* ctx) {
    push_color(ctx, Color_Id::Background2, {});
    push_color(ctx, Color_Id::Divider, {});
    // The window's background becomes black with alpha 210, and the two other slots are cleared.
    push_color(ctx, Color_Id::Background, {0, 0, 0, 210});
    push_size(ctx, Size_Id::Content_Padding_X, Unit::px(12));
    push_size(ctx, Size_Id::Content_Padding_Y, Unit::px(12));
    // Bold serves only the window's title.
    push_font(ctx, Font_Id::Font, ctx->style.font(Font_Id::Font_Bold));
    const double scale = ctx->style.scale;
    // The window opens at a fixed, unscaled position of 200, 200, while its 300 by 260 size
    // follows the style's scale.
    const Rect rect{200, 200, int32_t(std::lround(300 * scale)), int32_t(std::lround(260 * scale))};
    const bool open = begin_window(ctx, "Debug Variables", rect, Use_Corner_Radius2 | No_Close_Button | Resizable);
    pop_font(ctx);
    if (open) {
        static constexpr Unit columns[] = {Unit::px(120), Unit::fill()};
        for (size_t i = 0; i < ctx->debug_variables.size(); ++i) {
            const Debug_Variable_Item& item = ctx->debug_variables[i];
            // Every number editor is labelled "value", so the row index pushed here is what keeps
            // their ids apart.
            push_id_int(ctx, int64_t(i));
            push_cell_layout(ctx, Unit::px(0), Unit::px(0));
            layout_row(ctx, columns, {}, true);
            text(ctx, item.label, Font_Id::Font);
            editor(ctx, item.var);
            pop_layout(ctx);
            pop_id(ctx);
        }
        // end_window is called only when begin_window reported the window open.
        end_window(ctx);
    }
    pop_size(ctx);
    pop_size(ctx);
    pop_color(ctx);
    pop_color(ctx);
    pop_color(ctx);
}

}  // namespace tessel_sdl
