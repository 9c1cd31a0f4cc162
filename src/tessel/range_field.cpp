/*
 * Draws the pair either as a bar on a track or, while an end is being typed, as two number fields.
 * range_field chooses the mode each frame from the number field that is active now or was last
 * frame, and from a flag stored for the next frame. bar_mode shifts the normalised pair and draws
 * it with its texts and handles. text_mode edits the values directly and keeps lo <= hi. Only a
 * pair that moved is mapped back through min, max and k and reported as Changed.
 */
#include "tessel/range_field.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <string_view>

#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/number_field.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/popup.h"
#include "tessel/renderer/font.h"
#include "tessel/slider.h"
#include "tessel/state.h"
#include "tessel/value_text.h"

namespace tessel {

namespace {

// Moves the pair by n keeping its width; it stops at either end of the scale.
std::array<double, 2> shift_range(std::array<double, 2> u, double n) {
    double lo = u[0] + n, hi = u[1] + n;
    if (lo < 0) {
        hi -= -lo;
        lo = 0;
    }
    // An overshoot past 1 moves both ends back by the excess: {0.6, 0.9} shifted by 0.2 gives hi
    // 1.1, so lo becomes 0.7 and hi 1, and the width stays 0.3.
    if (hi > 1) {
        lo -= hi - 1;
        hi = 1;
    }
    return {std::max(lo, 0.0), std::min(hi, 1.0)};
}

// Never narrower than a divider, so an empty range still shows.
Rect bar_rect(const Context* ctx, Rect rect, std::array<double, 2> u) {
    int32_t divider = ctx->style.size(Size_Id::Divider);
    // Both edges round up to whole pixels from the left. With w 200, u {0.25, 0.5} gives x0 50, x1
    // 100 and a 50 px bar; u {0.25, 0.25} gives width 0, which is raised to the divider size.
    int32_t x0 = static_cast<int32_t>(std::ceil(u[0] * rect.w)), x1 = static_cast<int32_t>(std::ceil(u[1] * rect.w));
    return {rect.x + x0, rect.y, std::max(x1 - x0, divider), rect.h};
}

// While a handle is dragged: the width of the range, above the bar.
void range_tooltip(Context* ctx, Rect bar, std::string_view width_text) {
    // begin_tooltip places itself by last_rect, so the bar stands in for the widget while the
    // tooltip opens, and the caller's rectangle is restored afterwards.
    const Rect saved = ctx->last_rect;
    ctx->last_rect = bar;
    const bool shown = begin_tooltip(ctx, {}, true, false);
    if (shown) {
        // Zero spacing and padding let the three cells sit flush as one line; the two pops below
        // undo exactly these two pushes.
        push_size(ctx, Size_Id::Spacing_X, Unit::px(0));
        push_size(ctx, Size_Id::Padding_X, Unit::px(0));
        const Value_Text parts = split_value_text(width_text);
        const std::string suffix = parts.suffix.empty() ? std::string() : " " + std::string(parts.suffix);
        const std::array<std::pair<std::string_view, Color_Id>, 3> cells{
            {{"Range: ", Color_Id::Text_Dim}, {parts.number, Color_Id::Text}, {suffix, Color_Id::Text_Dim}}};
        tessel_renderer::Font* font = ctx->style.font(Font_Id::Font);
        std::array<Unit, 3> widths;
        for (size_t i = 0; i < cells.size(); ++i)
            widths[i] = Unit::px(-std::max(1, static_cast<int32_t>(tessel_renderer::measure_text(font, cells[i].first))));
        layout_row(ctx, widths, {}, true);
        for (const auto& [text, color] : cells)
            draw_control_text(ctx, layout_next(ctx), text, ctx->style.color(color), Font_Id::Font, TEXT_NO_ELLIPSIS);
        pop_size(ctx);
        pop_size(ctx);
    }
    end_tooltip(ctx, shown);
    ctx->last_rect = saved;
}

// A field this wide has room to name its two ends.
bool is_wide(Context* ctx, Rect rect) { return rect.w >= resolve_unit(ctx, Unit::px(200)); }

// A dimmed word starting at x, clipped to the rectangle; returns its advance.
int32_t dim_word_at(Context* ctx, Rect rect, int32_t x, std::string_view word) {
    const int32_t padding = ctx->style.size(Size_Id::Padding_X);
    // The rectangle starts one padding left of x so that the text, drawn after its padding, begins
    // at x. Past the right edge its width clamps to 0.
    const Rect from_x{x - padding, rect.y, std::max(rect.x + rect.w - (x - padding), 0), rect.h};
    return draw_control_text(ctx, from_x, word, ctx->style.color(Color_Id::Text_Dim), Font_Id::Font,
                             TEXT_NO_ELLIPSIS);
}

// Lo from the left; hi right-aligned in what lo leaves, which clips it rather than
// letting the two run into each other. A wide field names the ends: "1 min", "max 2".
void draw_range_texts(Context* ctx, Rect rect, std::array<std::string_view, 2> texts) {
    const bool wide = is_wide(ctx, rect);
    const int32_t padding = ctx->style.size(Size_Id::Padding_X);
    int32_t lo_end = rect.x + padding + draw_value_text(ctx, rect, texts[0], 0);
    if (wide) lo_end += dim_word_at(ctx, rect, lo_end, " min");
    // The hi text starts one and a half paddings after lo ends: with padding 8 the gap is 12 px.
    const int32_t hi_x = lo_end + padding * 3 / 2;
    const Rect hi_rect{hi_x, rect.y, std::max(rect.x + rect.w - hi_x, 0), rect.h};
    // number_x is where the right-aligned hi number starts. "max " is right-aligned in a rectangle
    // ending one padding past it, so the word sits just before the number and clips at hi_x.
    const int32_t number_x = draw_value_text_right(ctx, hi_rect, texts[1]);
    if (wide)
        draw_control_text(ctx, {hi_rect.x, rect.y, std::max(number_x + padding - hi_rect.x, 0), rect.h}, "max ",
                          ctx->style.color(Color_Id::Text_Dim), Font_Id::Font, TEXT_RIGHT | TEXT_NO_ELLIPSIS);
}

// The bar between the handles; hides the pointer while dragged and puts it back at the
// bar's centre on release.
std::array<double, 2> bar_mode(Context* ctx, uint64_t id, Rect rect, std::array<Rect, 2> halves,
                               std::array<uint64_t, 2> field_ids, std::array<double, 2> u,
                               std::array<std::string_view, 2> texts, uint32_t result) {
    Io& io = ctx->io;
    // With drag protection on, a click on either half makes that half's number field the active id
    // and queues a number edit, so range_field takes text_mode on the next frame.
    if ((result & Clicked) && io.mouse_drag_protection) {
        for (int side = 0; side < 2; ++side) {
            if (!mouse_over_rect(ctx, halves[side])) continue;
            ctx->active_id = field_ids[side];
            ctx->updated_active = true;
            ctx->text_edit_state.pending_number_edit = field_ids[side];
        }
    }
    bool whole_scale = u[0] == 0 && u[1] == 1;
    if ((result & Held) && io.mouse_down == set_of(Mouse_Button::Left) && io.mouse_delta[0] != 0 && !whole_scale) {
        // Only a drag with the left button alone, horizontal motion and a pair other than {0, 1}
        // shifts the range; drag_pixels turns the pixel delta into a normalised step.
        u = shift_range(u, io.mouse_delta[0] / drag_pixels(io));
    }

    const Style& style = ctx->style;
    Rect bar = bar_rect(ctx, rect, u);
    // Clipping to the field keeps a bar widened to the divider size at the right end, as with u
    // {1, 1}, from spilling past it.
    push_clip_rect(ctx, rect, true, 0);
    draw_rect(ctx, rect, style.color(Color_Id::Widget));
    draw_rect(ctx, bar, style.color(Color_Id::Widget_Highlight));
    pop_clip_rect(ctx);
    draw_control_highlight(ctx, id, rect, 0);
    draw_range_texts(ctx, rect, texts);

    if (ctx->active_id == id && !io.use_mouse_compatibility_mode) io.mouse_cursor = Mouse_Cursor::None;
    // On release with drag protection off, the pointer moves to the bar's centre at the same
    // height. mouse_pos follows only when set_mouse_pos reports success.
    if ((result & Released) && !io.mouse_drag_protection && !io.use_mouse_compatibility_mode &&
        io.set_mouse_pos != nullptr) {
        std::array<int32_t, 2> centre{bar.x + bar.w / 2, io.mouse_pos[1]};
        if (io.set_mouse_pos(io.udata, centre)) io.mouse_pos[0] = centre[0];
    }
    // The handles run after the bar and take u by pointer, so each can move its own end (0 or 1)
    // on top of a bar shift.
    range_handle(ctx, hash_label(id, "#left_handle"), rect, bar, &u, 0);
    range_handle(ctx, hash_label(id, "#right_handle"), rect, bar, &u, 1);
    return u;
}

// After a number field's text (the typed text while it is typed into): which end it is.
void name_field_end(Context* ctx, Rect half, uint64_t field_id, double value, const Value_Format& format,
                    std::string_view word) {
    const Text_Edit_State& state = ctx->text_edit_state;
    const Value_Format shown = value_format_or_default(format);
    // While this field is typed into, its live text is measured in place of the formatted value,
    // so the word follows what is typed.
    const std::string text = state.id == field_id ? state.text : std::string(shown.format(shown.data, value));
    const int32_t text_w = int32_t(tessel_renderer::measure_text(ctx->style.font(Font_Id::Font), text));
    const Rect clip{half.x, half.y, std::max(half.w - ctx->style.size(Size_Id::Divider), 0), half.h};
    dim_word_at(ctx, clip, half.x + ctx->style.size(Size_Id::Padding_X) + text_w, word);
}

// The two ends as number fields; typing one end past the other moves the other along.
uint32_t text_mode(Context* ctx, Rect rect, std::array<Rect, 2> halves, std::array<uint64_t, 2> field_ids,
                   std::array<double, 2>* value, double min, double max, const Value_Format& format, uint64_t flags) {
    const bool wide = is_wide(ctx, rect);
    push_color(ctx, Color_Id::Widget, ctx->style.color(Color_Id::Textbox_Background));
    queue_rect(ctx, halves[0]);
    uint32_t result = number_field(ctx, "#text-edit-min", &(*value)[0], min, max, format, flags | Left_Corners_Only);
    // Typing lo above hi raises hi with it: {2, 5} with lo typed as 7 becomes {7, 7}. A NaN lo
    // leaves hi alone.
    if (!std::isnan((*value)[0])) (*value)[1] = std::max((*value)[1], (*value)[0]);
    if (wide) name_field_end(ctx, halves[0], field_ids[0], (*value)[0], format, " min");
    queue_rect(ctx, halves[1]);
    // The line after this one pulls lo down when hi is typed below it: {2, 5} with hi typed as 1
    // becomes {1, 1}.
    result |= number_field(ctx, "#text-edit-max", &(*value)[1], min, max, format, flags | Right_Corners_Only);
    (*value)[0] = std::min((*value)[0], (*value)[1]);
    if (wide) name_field_end(ctx, halves[1], field_ids[1], (*value)[1], format, " max");
    pop_color(ctx);
    return result;
}

}  // namespace

uint32_t range_field(Context* ctx, std::string_view label, std::array<double, 2>* value, double min, double max,
                     double k, const Value_Format& format, uint64_t flags) {
    uint64_t id = push_id_raw(ctx, label);
    std::array<double, 2> u{to_normalised((*value)[0], min, max, k), to_normalised((*value)[1], min, max, k)};
    Rect rect = layout_next(ctx);
    uint32_t result = update_control(ctx, id, rect, static_cast<uint32_t>(flags));
    int32_t divider = ctx->style.size(Size_Id::Divider);
    // The right half gives up the divider's width: w 200 with a 1 px divider gives 100, then 1,
    // then 99.
    std::array<Rect, 2> halves{Rect{rect.x, rect.y, rect.w / 2, rect.h},
                               Rect{rect.x + divider + rect.w / 2, rect.y, rect.w - divider - rect.w / 2, rect.h}};

    std::array<uint64_t, 2> field_ids{hash_label(id, "#text-edit-min"), hash_label(id, "#text-edit-max")};
    uint64_t text_state_id = hash_label(id, "#text-edit-active");
    bool stored_text = bool_state(ctx, text_state_id);
    Panel* panel = ctx->panel_stack.empty() ? nullptr : ctx->panel_stack.back();
    auto was_field = [&](uint64_t active) { return active == field_ids[0] || active == field_ids[1]; };
    // Text mode holds while either field is active now or was last frame, or while last frame
    // stored text mode and the panel has focus pending.
    bool typing = was_field(ctx->active_id) || was_field(ctx->last_active_id) ||
                  (stored_text && panel != nullptr && panel->pending_focus != 0);

    bool store_text = true;
    if (typing) {
        result |= text_mode(ctx, rect, halves, field_ids, value, min, max, format, flags);
    } else {
        if (panel != nullptr) {
            // Two places in the Tab order: the lo and hi fields.
            store_text = static_cast<uint32_t>(panel->pending_focus - panel->focus_counter) < 2;
            // The subtraction is unsigned, so a pending focus below the counter wraps to a huge
            // value: with focus_counter 10, pending 10 or 11 stores text mode and 9 does not.
            panel->focus_counter += 2;
        } else {
            store_text = false;
        }
        const Value_Format shown = value_format_or_default(format);
        const std::string lo_text(shown.format(shown.data, (*value)[0]));
        const std::string hi_text(shown.format(shown.data, (*value)[1]));
        std::array<double, 2> moved = bar_mode(ctx, id, rect, halves, field_ids, u, {lo_text, hi_text}, result);
        const double lo = from_normalised(std::clamp(moved[0], 0.0, 1.0), min, max, k);
        const double hi = from_normalised(std::clamp(moved[1], 0.0, 1.0), min, max, k);
        if (ctx->active_id == hash_label(id, "#left_handle") || ctx->active_id == hash_label(id, "#right_handle"))
            range_tooltip(ctx, bar_rect(ctx, rect, moved), shown.format(shown.data, hi - lo));
        // The pair is written back only when it moved, so an untouched field never rewrites the
        // caller's values through the normalised round trip.
        if (moved != u) {
            *value = {lo, hi};
            result |= Changed;
        }
    }
    set_state(ctx, text_state_id, Basic{store_text});
    // The whole field becomes the last widget after the inner fields and tooltip changed these, so
    // a following begin_tooltip or begin_popup anchors to it.
    ctx->last_id = id;
    ctx->last_rect = rect;
    pop_id(ctx);
    return result;
}

}  // namespace tessel
