/*
 * Computes where the export preview is drawn inside a layout cell, and draws the buttons that
 * toggle the preview's channel flags. fitted_rect does the geometry alone, so
 * layout_next_fitted_rect only supplies the cell and the node's scale settings. flag_toggle_button
 * styles its button by the current flags and hands each click to flag_toggle.
 */
#include "fumorant2/export/export_widgets.h"

#include <algorithm>

#include "fumorant2/nodes/render.h"
#include "tessel/button.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

tessel::Rect fitted_rect(tessel::Rect cell, std::array<int32_t, 2> image_size, bool scale_to_fit, double percent) {
    // A scale of 10000 makes the wanted size exceed any cell, so the shrink below fills the cell.
    const double scale = scale_to_fit ? 10000.0 : percent * 0.01;
    const int64_t wanted_w = int64_t(image_size[0] * scale);
    const int64_t wanted_h = int64_t(image_size[1] * scale);
    // Sizes below 1 count as 1, so the aspect never divides by zero.
    const double aspect = double(std::max<int64_t>(wanted_w, 1)) / double(std::max<int64_t>(wanted_h, 1));
    // For example, a 512x256 image at 100% in a 300x300 cell has an aspect of 2. It is too wide,
    // so the height becomes 150 and the width 300, placed 75 down.
    const int64_t fitted_h = cell.w < wanted_w ? int64_t(cell.w / aspect) : wanted_h;
    const int64_t height = std::min<int64_t>(fitted_h, cell.h);
    const int64_t width = cell.h < fitted_h ? int64_t(aspect * cell.h) : std::min<int64_t>(wanted_w, cell.w);
    return {cell.x + int32_t((cell.w - width) / 2), cell.y + int32_t((cell.h - height) / 2), int32_t(width),
            int32_t(height)};
}

void layout_next_fitted_rect(tessel::Context* ctx, const nodes::Node_Render* node, std::array<int32_t, 2> image_size) {
    const tessel::Rect cell = tessel::layout_next(ctx);
    tessel::queue_rect(ctx, fitted_rect(cell, image_size, node->scale_to_fit, node->display_scale_multiplier));
}

uint32_t flag_toggle(uint32_t flags, uint32_t bit, bool ctrl) {
    if (ctrl) return flags ^ bit;
    return flags == bit ? 15u : bit;
}

void flag_toggle_button(tessel::Context* ctx, uint32_t* flags, std::string_view label, uint32_t bit) {
    const bool set = (*flags & bit) != 0;
    // Styles pushed here are popped in reverse order right after the button.
    if (set) {
        tessel::push_font(ctx, tessel::Font_Id::Font, ctx->style.font(tessel::Font_Id::Font_Bold));
        tessel::push_color(ctx, tessel::Color_Id::Widget, ctx->style.color(tessel::Color_Id::Widget_Highlight));
    }
    const uint32_t result = tessel::button(ctx, label, "", 0);
    if (set) {
        tessel::pop_color(ctx);
        tessel::pop_font(ctx);
    }
    if (result & tessel::Submitted) {
        tessel::Modifiers ctrl_only;
        ctrl_only.add(tessel::Modifier_Key::Ctrl);
        *flags = flag_toggle(*flags, bit, ctx->io.modifiers == ctrl_only);
    }
}

}  // namespace fumorant2
