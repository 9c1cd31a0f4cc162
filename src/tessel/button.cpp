/*
 * Draws the stateless push-style controls. Every public control first takes one layout cell
 * through take_control, which derives the id from the label, claims the next rectangle and runs
 * the interaction update on it; the control then draws its face and returns the interaction bits.
 * draw_control_text_icon lays an icon square and the text out as one unit under the alignment
 * flags, and draw_widget_background fills the Widget colour with corners chosen by the flags.
 * Toggles keep their value in the caller's bool and change it through flip, which acts only on a
 * click. Style overrides are pushed on the context's stacks around the drawing calls and popped in
 * reverse order before returning.
 */
#include "tessel/button.h"

#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/renderer/font.h"
#include "tessel/style_stack.h"
#include "tessel/text_utils.h"

namespace tessel {
namespace {

// What take_control hands back: the id derived from the label, the cell it took, and the
// interaction bits update_control computed for that cell.
struct Control {
    uint64_t id = 0;
    Rect rect;
    uint32_t result = 0;
};

// The interaction is updated against the same cell that is later drawn, so hover and clicks land
// where the control appears.
Control take_control(Context* ctx, std::string_view label, uint64_t flags) {
    Control c;
    c.id = get_id(ctx, label);
    c.rect = layout_next(ctx);
    c.result = update_control(ctx, c.id, c.rect, uint32_t(flags));
    return c;
}

}  // namespace

void draw_control_text_icon(Context* ctx, uint64_t id, Rect rect, std::string_view text, std::string_view icon,
                            Color color, Font_Id font_id, uint64_t flags) {
    if (icon.empty()) {
        draw_control_text(ctx, rect, text, color, font_id, flags);
        return;
    }
    // Disabled replaces the caller's colour with Text_Dim for the text; the icon receives the
    // flags themselves below.
    if (flags & Disabled) color = ctx->style.color(Color_Id::Text_Dim);
    tessel_renderer::Font* font = ctx->style.font(font_id);
    // Padding_X is read before it is zeroed on the next line, so the text's room below still
    // subtracts the real padding at its right end.
    const int32_t padding = ctx->style.size(Size_Id::Padding_X);
    push_size(ctx, Size_Id::Padding_X, Unit::px(0));
    // The unit is placed by its unshortened width and without inset, so an icon-only
    // button shows its icon in the square at its left edge; only the text's right end
    // keeps the padding.
    const float unit = tessel_renderer::measure_text(font, text) + float(rect.h);
    int32_t offset = 0;
    // Example: a rect 200 wide and 24 high with text 76 wide gives a unit of 100 and a centred
    // offset of 100 - 50 = 50, so the icon square starts at x + 50 and the text at x + 74; right
    // alignment would give an offset of 100.
    if (flags & TEXT_CENTER) offset = rect.w / 2 - int32_t(unit * 0.5f);
    else if (flags & TEXT_RIGHT) offset = rect.w - int32_t(unit);
    const double line_box = ctx->style.line_height * font->character_height;
    // The line box is centred vertically and the baseline sits 0.8 of the way down it; with a
    // 24-high rect and a 20-high line box, the baseline is y + 2 + 16 = y + 18.
    const int32_t baseline = rect.y + (rect.h - int32_t(line_box)) / 2 + int32_t(0.8 * line_box);
    push_clip_rect(ctx, rect, true, Square_Corners);
    // An empty text stays empty: shortening it would draw a lone ellipsis.
    if (!text.empty()) {
        // The room runs from the text's start to the rectangle's right edge, less the saved
        // padding; in the example above it is 200 - 50 - 24 - padding.
        const int32_t room = rect.w - offset - rect.h - padding;
        // With TEXT_NO_ELLIPSIS nothing is shortened, and the full text is drawn under the clip
        // pushed above.
        const std::string shortened = (flags & TEXT_NO_ELLIPSIS) ? std::string() : ellipsize_text(font, text, room);
        const std::string_view shown = (flags & TEXT_NO_ELLIPSIS) ? text : std::string_view(shortened);
        draw_text(ctx, {rect.x + offset + rect.h, baseline}, shown, color, font_id);
    }
    draw_icon(ctx, id, {rect.x + offset, rect.y, rect.h, rect.h}, icon, flags);
    pop_clip_rect(ctx);
    pop_size(ctx);
}

namespace {

// Only a click toggles: the value flips in place and the result gains Submitted and Changed, while
// hover or press bits pass through unchanged.
uint32_t flip(uint32_t result, bool* value) {
    if (!(result & Clicked)) return result;
    *value = !*value;
    return result | Submitted | Changed;
}

}  // namespace

void draw_widget_background(Context* ctx, Rect rect, uint64_t flags) {
    if (flags & No_Background) return;
    // Square_Corners takes precedence over Use_Corner_Radius2, which takes precedence over the
    // default Corner_Radius.
    const int32_t radius = (flags & Square_Corners)      ? 0
                           : (flags & Use_Corner_Radius2) ? ctx->style.size(Size_Id::Corner_Radius2)
                                                          : ctx->style.size(Size_Id::Corner_Radius);
    draw_rect_rounded(ctx, rect, ctx->style.color(Color_Id::Widget), radius, corner_mask(flags));
}

uint32_t button(Context* ctx, std::string_view label, std::string_view icon, uint64_t flags) {
    const Control c = take_control(ctx, label, flags);
    draw_widget_background(ctx, c.rect, flags);
    draw_control_text_icon(ctx, c.id, c.rect, label_display_text(label), icon, ctx->style.color(Color_Id::Text), Font_Id::Font,
                           flags);
    draw_control_highlight(ctx, c.id, c.rect, flags);
    // A click is also reported as Submitted; a plain button never adds Changed.
    return (c.result & Clicked) ? c.result | Submitted : c.result;
}

uint32_t accent_button(Context* ctx, std::string_view label, std::string_view icon, uint64_t flags) {
    if (flags & Disabled) return button(ctx, label, icon, flags);
    // The bold font and the accent colour are pushed into the Font and Widget slots that button
    // reads, then popped in reverse order.
    push_font(ctx, Font_Id::Font, ctx->style.font(Font_Id::Font_Bold));
    push_color(ctx, Color_Id::Widget, ctx->style.color(Color_Id::Accent));
    const uint32_t result = button(ctx, label, icon, flags);
    pop_color(ctx);
    pop_font(ctx);
    return result;
}

uint32_t checkbox(Context* ctx, std::string_view label, bool* value, std::string_view icon,
                  std::span<const std::array<int32_t, 2>> highlights, uint64_t flags) {
    Control c = take_control(ctx, label, flags);
    // The value is flipped before drawing, so the box shows the new value in the same frame as the
    // click.
    c.result = flip(c.result, value);
    const bool disabled = flags & Disabled;
    // When disabled, the Accent and Icon1 colours are both pushed as Text_Dim; the two pushes are
    // undone by the paired pops at the end.
    if (disabled) {
        const Color dim = ctx->style.color(Color_Id::Text_Dim);
        push_color(ctx, Color_Id::Accent, dim);
        push_color(ctx, Color_Id::Icon1, dim);
    }
    const int32_t box = ctx->style.size(Size_Id::Checkbox_Size);
    draw_icon(ctx, c.id, {c.rect.x, c.rect.y, box, c.rect.h}, *value ? "checkbox_true" : "checkbox_false", flags);
    const int32_t gap = resolve_unit(ctx, Unit::px(1));
    // The text area starts one scaled pixel to the right of the box and takes the rest of the
    // cell.
    Rect text_rect{c.rect.x + box + gap, c.rect.y, c.rect.w - box - gap, c.rect.h};
    const std::string_view text = label_display_text(label);
    // Empty display text skips both the extra icon and the text, leaving only the box.
    if (!text.empty()) {
        // An optional 28-pixel icon sits between the box and the text; the text shifts right by
        // the icon width less Padding_X, for example 28 - 6 = 22 with a 6-pixel padding.
        if (!icon.empty()) {
            const int32_t icon_width = resolve_unit(ctx, Unit::px(28));
            draw_icon(ctx, c.id, {text_rect.x, text_rect.y, icon_width, text_rect.h}, icon, flags);
            const int32_t shift = icon_width - ctx->style.size(Size_Id::Padding_X);
            text_rect.x += shift;
            text_rect.w -= shift;
        }
        // Only TEXT_DIM and TEXT_NO_ELLIPSIS reach the text, so alignment or corner flags given to
        // the control don't move it.
        if (highlights.empty())
            draw_control_text(ctx, text_rect, text, ctx->style.color(Color_Id::Text), Font_Id::Font,
                              flags & (TEXT_DIM | TEXT_NO_ELLIPSIS));
        else
            draw_text_highlighted(ctx, text_rect, text, highlights, flags & (TEXT_DIM | TEXT_NO_ELLIPSIS));
    }
    if (disabled) {
        pop_color(ctx);
        pop_color(ctx);
    }
    return c.result;
}

uint32_t icon_toggle(Context* ctx, std::string_view label, bool* value, std::string_view icon_off,
                     std::string_view icon_on, uint64_t flags) {
    Control c = take_control(ctx, label, flags);
    c.result = flip(c.result, value);
    // When on, the fill is Widget_Selected; it is pushed into the Widget slot that
    // draw_widget_background reads and popped after the highlight.
    push_color(ctx, Color_Id::Widget, ctx->style.color(*value ? Color_Id::Widget_Selected : Color_Id::Widget));
    draw_widget_background(ctx, c.rect, flags);
    draw_icon(ctx, c.id, c.rect, *value ? icon_on : icon_off, flags);
    draw_control_highlight(ctx, c.id, c.rect, flags);
    pop_color(ctx);
    return c.result;
}

}  // namespace tessel
