/*
 * Builds the bodies of two tooltips between begin_tooltip and end_tooltip; end_tooltip is called
 * even when nothing shows, so every begin is paired. tooltip lays out an optional icon cell, then
 * the text in a column whose width depends on its length. shortcut_tooltip writes the command's
 * label, then the first registered chord for it on a rounded key cap.
 */
#include "tessel/tooltip.h"

#include <string>

#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/layout.h"
#include "tessel/popup.h"
#include "tessel/renderer/font.h"
#include "tessel/renderer/primitives.h"
#include "tessel/shortcuts.h"
#include "tessel/style_stack.h"

namespace tessel {
namespace {

// Short texts read best on one narrow column, long ones on a wider one.
constexpr size_t WIDE_COLUMN_BYTES = 380;

bool copy_chord_pressed(const Io& io) {
    // The modifiers must be exactly Ctrl and Shift; any extra modifier blocks the copy.
    return io.modifiers == set_of(Modifier_Key::Ctrl, Modifier_Key::Shift) && io.key_pressed.has(Key::C);
}

}  // namespace

void tooltip(Context* ctx, std::string_view text, std::string_view icon, bool force, bool beside) {
    const bool shown = begin_tooltip(ctx, {}, force, beside);
    if (!shown) {
        end_tooltip(ctx, shown);
        return;
    }
    const Unit cell = Unit::px(16);
    if (icon.empty()) {
        const Unit widths[] = {cell};
        layout_row(ctx, widths, {}, true);
    } else {
        const Unit widths[] = {cell, cell};
        layout_row(ctx, widths, {}, true);
        const Rect icon_cell = layout_next(ctx);
        const Color dim = ctx->style.color(Color_Id::Text_Dim);
        draw_icon_image(ctx, icon_cell, icon, dim);
        // A second icon layer registered under the same name is drawn over the first in the same
        // cell and colour.
        const auto layer2 = ctx->icons.layer2.find(std::string(icon));
        if (layer2 != ctx->icons.layer2.end() && !layer2->second.empty())
            draw_icon_image(ctx, icon_cell, layer2->second, dim);
    }
    push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    push_size(ctx, Size_Id::Padding_X, Unit::px(0));
    const int32_t narrow = resolve_unit(ctx, Unit::px(200));
    // Example: a 500-byte text gets a 400 px column, but if it measures 150 px, under the 200 px
    // narrow width, the column shrinks to 150; a 100-byte text measuring 900 px wraps at 200.
    int32_t column = resolve_unit(ctx, Unit::px(text.size() > WIDE_COLUMN_BYTES ? 400 : 200));
    const int32_t width = int32_t(tessel_renderer::measure_text(ctx->style.font(Font_Id::Font), text));
    if (width < narrow) column = width;
    const Unit widths[] = {Unit::px(-column)};
    const Unit heights[] = {Unit::of(Size_Id::Height)};
    layout_row(ctx, widths, heights, true);
    tessel::text(ctx, text, Font_Id::Font);
    // Only checked while the tooltip shows, and only when a clipboard callback is set.
    if (copy_chord_pressed(ctx->io) && ctx->io.set_clipboard != nullptr) ctx->io.set_clipboard(ctx->io.udata, text);
    pop_size(ctx);
    pop_layout(ctx);
    end_tooltip(ctx, shown);
}

void shortcut_tooltip(Context* ctx, std::string_view command, std::string_view label) {
    const std::string name = label.empty() ? get_command_label(ctx, command) : std::string(label);
    std::string chord;
    // Only the first registered shortcut for the command counts; with none the chord stays empty
    // and an empty cap is still drawn.
    for (const Shortcut_Item& item : ctx->io.shortcuts.registered) {
        if (item.command != command) continue;
        chord = key_stroke_to_string(item.key_stroke);
        break;
    }
    const bool shown = begin_tooltip(ctx, {}, false, false);
    if (!shown) {
        end_tooltip(ctx, shown);
        return;
    }
    tessel_renderer::Font* font = ctx->style.font(Font_Id::Font);
    const Color text_color = ctx->style.color(Color_Id::Text);

    push_size(ctx, Size_Id::Padding_X, Unit::px(0));
    const Unit label_width[] = {Unit::px(-int32_t(tessel_renderer::measure_text(font, name)))};
    layout_row(ctx, label_width, {}, true);
    draw_control_text(ctx, layout_next(ctx), name, text_color, Font_Id::Font, 0);
    pop_size(ctx);

    // push_size returns the resolved padding, which widens the chord's cell by that much on each
    // side.
    const int32_t padding = push_size(ctx, Size_Id::Padding_X, Unit::px(2));
    const Unit chord_width[] = {Unit::px(-(int32_t(tessel_renderer::measure_text(font, chord)) + 2 * padding))};
    layout_row(ctx, chord_width, {}, true);
    const Rect cap = layout_next(ctx);
    // Queuing the cap's rect makes the following layout_next hand the same rect to the chord text.
    queue_rect(ctx, cap);
    const int32_t s = resolve_unit(ctx, Unit::px(3));
    // The cap is the text colour at a tenth of its alpha, e.g. 255 becomes 25.
    const Color cap_color{text_color.r, text_color.g, text_color.b, uint8_t(text_color.a * 0.1)};
    // The cap reaches 3 px, resolved, beyond the chord's cell on every side.
    draw_rect_rounded(ctx, {cap.x - s, cap.y - s, cap.w + 2 * s, cap.h + 2 * s}, cap_color,
                      ctx->style.size(Size_Id::Corner_Radius), tessel_renderer::ALL_CORNERS);
    draw_control_text(ctx, layout_next(ctx), chord, text_color, Font_Id::Font, 0);
    pop_size(ctx);
    end_tooltip(ctx, shown);
}

}  // namespace tessel
