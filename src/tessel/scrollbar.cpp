// Scroll bars of panels and the range handle of two-ended sliders (declared in panel.h).

#include <algorithm>
#include <cmath>

#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"

namespace tessel {

namespace {

// Converts a count of logical pixels to the context's current units through resolve_unit, so the
// 4, 5 and 16 used below follow the style's scale.
int32_t scaled(const Context* ctx, int32_t logical) { return resolve_unit(ctx, Unit::px(logical)); }

// Hashes an integer into the current id seed; under the pushed "#horizontal_scroll" or
// "#vertical_scroll" scope, values 1, 2 and 3 give the thumb and the two buttons distinct ids per
// bar.
uint64_t int_id(const Context* ctx, int64_t value) { return hash_u64(id_seed(ctx), uint64_t(value)); }

// The thumb's length and its offset from the track's start.
struct Thumb {
    int32_t length = 0, offset = 0;
};

// Sizes the thumb in proportion to length over content and places it at scroll over max_scroll of
// its travel. For a full bar with length 200, content 400, Scrollbar_Size 16 and Divider 1, t is
// 15, the length is (200 - 30) * 200 / 400 = 85 unless the floor is larger, and the offset is 15 +
// (200 - 30 - 85) * fraction. A compact thumb has no buttons to skip, so its travel runs from 0 to
// length minus its length.
Thumb thumb_of(const Context* ctx, int32_t scroll, int32_t max_scroll, int32_t length, int32_t content,
               bool compact) {
    const int32_t s = ctx->style.size(Size_Id::Scrollbar_Size);
    const int32_t t = s - ctx->style.size(Size_Id::Divider);
    // Content is held at 1 or more so the division never divides by zero.
    const int64_t c = std::max(content, 1);
    // With nothing to scroll, the fraction is 0 and the thumb sits at the track's start.
    const double fraction = max_scroll > 0 ? double(scroll) / double(max_scroll) : 0.0;
    Thumb thumb;
    if (compact) {
        thumb.length = std::max<int32_t>(MIN_THUMB_LENGTH, int32_t(int64_t(length) * length / c));
        thumb.offset = int32_t(double(length - thumb.length) * fraction);
    } else {
        thumb.length = std::max<int32_t>(int32_t(int64_t(length - 2 * t) * length / c),
                                         std::min(MIN_THUMB_LENGTH, length - 2 * s));
        thumb.offset = t + int32_t(double(length - 2 * t - thumb.length) * fraction);
    }
    return thumb;
}

}  // namespace

// Lays out one bar beside the body: a Divider-wide strip along the body's edge, then a track t
// wide holding a square button at each end and the thumb. The body's size and position are not
// changed; the bar sits outside them.
Scrollbar_Rects scrollbar_rects(const Context* ctx, const Panel* panel, int32_t max_scroll,
                                std::array<int32_t, 2> body_pos, std::array<int32_t, 2> body_size,
                                std::array<int32_t, 2> content_size, bool vertical, uint64_t flags) {
    const int32_t s = ctx->style.size(Size_Id::Scrollbar_Size), d = ctx->style.size(Size_Id::Divider);
    const int32_t t = s - d;
    const auto [x, y] = body_pos;
    const auto [w, h] = body_size;
    const int axis = vertical ? 1 : 0;
    const bool compact = flags & Compact_Scrollbars;
    const Thumb thumb = thumb_of(ctx, panel->scroll[size_t(axis)], max_scroll, body_size[size_t(axis)],
                                 content_size[size_t(axis)], compact);

    Scrollbar_Rects r;
    if (vertical) {
        // The vertical strip runs h + s long, so it also covers the corner where the two bars
        // meet.
        r.strip = {x + w, y, d, h + s};
        r.track = {x + w + d, y, t, h};
        r.button_1 = {x + w + d, y, t, t};
        r.button_2 = {x + w + d, y + h - t, t, t};
        r.thumb = {r.track.x, y + thumb.offset, t, thumb.length};
    } else {
        r.strip = {x, y + h, w + s, d};
        r.track = {x, y + h + d, w, t};
        r.button_1 = {x, y + h + d, t, t};
        r.button_2 = {x + w - t, y + h + d, t, t};
        r.thumb = {x + thumb.offset, r.track.y, thumb.length, t};
    }
    // Compact bars draw no strip or buttons. Their thumb grows by 5 logical pixels at each end
    // along the axis, which gives it a larger target to hit.
    if (compact) {
        r.strip = r.button_1 = r.button_2 = {};
        const int32_t grow = scaled(ctx, 5);
        if (vertical)
            r.thumb = {r.thumb.x, r.thumb.y - grow, r.thumb.w, r.thumb.h + 2 * grow};
        else
            r.thumb = {r.thumb.x - grow, r.thumb.y, r.thumb.w + 2 * grow, r.thumb.h};
    }
    return r;
}

// Every return path pops the corner radius and the id it pushed. Input is read against the rects
// of last frame's scroll, then the rects are rebuilt from the updated scroll for drawing.
void scrollbar(Context* ctx, Panel* panel, std::array<int32_t, 2> body_pos, std::array<int32_t, 2> body_size,
               std::array<int32_t, 2> content_size, bool horizontal, int32_t axis, uint64_t flags) {
    push_id_raw(ctx, horizontal ? "#horizontal_scroll" : "#vertical_scroll");
    push_size(ctx, Size_Id::Corner_Radius, Unit::px(2));
    const size_t a = size_t(axis);
    const int32_t s = ctx->style.size(Size_Id::Scrollbar_Size);
    const int32_t length = body_size[a], content = content_size[a];
    const int32_t max_scroll = content - length;
    int32_t& target = panel->scroll_target[a];
    int32_t& scroll = panel->scroll[a];

    // When there is nothing to scroll, or the body is shorter than two bar sizes, the bar is
    // skipped and the axis is reset to 0. This also drops a target left over from when the content
    // was larger.
    if (max_scroll <= 0 || length < 2 * s) {
        scroll = target = 0;
        pop_size(ctx);
        pop_id(ctx);
        return;
    }

    const bool vertical = !horizontal;
    const Io& io = ctx->io;
    Scrollbar_Rects r = scrollbar_rects(ctx, panel, max_scroll, body_pos, body_size, content_size, vertical, flags);
    const int32_t mouse = io.mouse_pos[a], pressed_at = io.mouse_pressed_pos[a];
    const int32_t track_start = vertical ? r.track.y : r.track.x;
    const int32_t thumb_length = vertical ? r.thumb.h : r.thumb.w;

    // A click on the track puts the thumb's centre under the mouse.
    if (update_control(ctx, get_id(ctx, "#base"), r.track, 0) & Pressed) {
        const int32_t room = length - thumb_length;
        // For example, with max_scroll 200, length 200 and a thumb 85 long, a click 142 past the
        // track's start gives 200 * (142 - 42) / 115 = 173. Values below 0 or above max_scroll are
        // clamped further down.
        if (room > 0) target = int32_t(double(max_scroll) * double(mouse - (track_start + thumb_length / 2)) / room);
    }

    const uint64_t thumb_id = int_id(ctx, 1);
    // At the press, the target is stored as the drag's starting value, so the drag is measured
    // from the press and not frame by frame.
    if (update_control(ctx, thumb_id, r.thumb, 0) & Pressed) ctx->io.active_in_value = {double(target), double(target)};
    // A body exactly two bar sizes long leaves the thumb no travel: the drag changes nothing.
    if (ctx->active_id == thumb_id && length > 2 * s) {
        // With length 200, Scrollbar_Size 16 and content 400, this is 168 / 400 = 0.42 pixels per
        // unit, so 42 pixels of mouse travel move the target by 100.
        const double pixels_per_content = double(length - 2 * s) / double(content);
        target = int32_t(io.active_in_value[a] + double(mouse - pressed_at) / pixels_per_content);
    }

    const uint64_t button_1 = int_id(ctx, 2), button_2 = int_id(ctx, 3);
    const int32_t step = scaled(ctx, SCROLL_STEP_PX);
    // Each press of a button moves the target by one scaled step; the clamp below keeps it in
    // range.
    if (update_control(ctx, button_1, r.button_1, Hand_Cursor) & Pressed) target -= step;
    if (update_control(ctx, button_2, r.button_2, Hand_Cursor) & Pressed) target += step;

    // 30 % of the remaining distance per frame, landing exactly once within 2 pixels.
    target = std::clamp(target, 0, max_scroll);
    const int32_t from = std::clamp(scroll, 0, max_scroll);
    const int32_t next = int32_t(0.3 * target + 0.7 * from);
    // For example, target 100 and scroll 0 give 30, then 51, and so on. With target 101 and scroll
    // 100, next is 100, which is under 2 away, so the scroll jumps straight to 101.
    scroll = std::abs(next - from) >= 2 ? next : target;

    r = scrollbar_rects(ctx, panel, max_scroll, body_pos, body_size, content_size, vertical, flags);
    // The strip is zero-sized in compact mode, and drawing is skipped there.
    if (r.strip.w > 0 && r.strip.h > 0) draw_rect(ctx, r.strip, ctx->style.color(Color_Id::Divider));
    const int32_t inset = scaled(ctx, 4);
    // The drawn thumb is inset by 4 scaled pixels across the axis, while input uses the full thumb
    // rect.
    const Rect thumb = vertical ? Rect{r.thumb.x + inset, r.thumb.y, r.thumb.w - 2 * inset, r.thumb.h}
                                : Rect{r.thumb.x, r.thumb.y + inset, r.thumb.w, r.thumb.h - 2 * inset};
    draw_rect_rounded(ctx, thumb, ctx->style.color(Color_Id::Widget), ctx->style.size(Size_Id::Corner_Radius),
                      tessel_renderer::ALL_CORNERS);
    draw_control_highlight(ctx, thumb_id, thumb, 0);
    const auto arrow_color = [&](uint64_t id) {
        return ctx->style.color(ctx->hover_id == id ? Color_Id::Text : Color_Id::Text_Dim);
    };
    // Only full bars draw arrows. An arrow is brightened while its button is hovered.
    if (!(flags & Compact_Scrollbars)) {
        draw_icon_image(ctx, r.button_1, vertical ? "scroll_up" : "scroll_left", arrow_color(button_1));
        draw_icon_image(ctx, r.button_2, vertical ? "scroll_down" : "scroll_right", arrow_color(button_2));
    }

    // The last claim of the frame stands and inner panels begin after outer ones, so the
    // innermost panel that can still move that way takes the wheel.
    if (vertical && mouse_over_rect(ctx, {body_pos[0], body_pos[1], body_size[0], body_size[1]})) {
        const int32_t wheel = io.scroll_delta[1];
        // A positive wheel delta moves the target toward 0 (end_frame subtracts it), so at 0 it
        // cannot move that way. At max_scroll, a negative delta cannot move it either. Only the
        // vertical bar claims the wheel.
        const bool at_end = (wheel > 0 && scroll == 0) || (wheel < 0 && scroll == max_scroll);
        if (!at_end) ctx->scroll_target = panel;
    }

    pop_size(ctx);
    pop_id(ctx);
}

// Draws and drags one end of a two-ended slider whose values are fractions in [0, 1]. Side 0 is
// the low end and any other side is the high end. The drag mode and the midpoint are kept in state
// under labels hashed from the current seed, so they outlive the press.
void range_handle(Context* ctx, uint64_t id, Rect bar, Rect anchor, std::array<double, 2>* values, int32_t side) {
    std::array<double, 2>& v = *values;
    const size_t me = side == 0 ? 0 : 1, other = 1 - me;
    const int32_t s4 = scaled(ctx, 4), s16 = scaled(ctx, 16), s22 = scaled(ctx, 22);
    // The left handle ends s4 inside the anchor's left edge, and the right one starts s4 inside
    // its right edge. Both are centred vertically on the anchor's bottom edge.
    const Rect handle{me == 0 ? anchor.x - s16 + s4 : anchor.x + anchor.w - s4, anchor.y + anchor.h - s22 / 2, s16,
                      s22};
    const uint64_t mode_id = hash_label(id_seed(ctx), "#drag_mode");
    const uint64_t mid_id = hash_label(id_seed(ctx), "#mid_value");
    Io& io = ctx->io;

    if (update_control(ctx, id, handle, 0) & Pressed) {
        io.active_in_value = {v[me], v[me]};
        // Mode 1, the mirrored drag, is chosen only when Ctrl is the sole modifier held at the
        // press. Any other combination gives mode 0.
        set_state(ctx, mode_id, Basic{int64_t(io.modifiers == set_of(Modifier_Key::Ctrl) ? 1 : 0)});
        set_state(ctx, mid_id, Basic{(v[0] + v[1]) / 2});
    }
    // A bar without width gives no fraction: the drag changes nothing.
    if (ctx->active_id == id && io.mouse_down == set_of(Mouse_Button::Left) && io.mouse_delta[0] != 0 && bar.w > 0) {
        // Mouse travel is turned into a fraction of the bar's width: on a 400-wide bar, 100 pixels
        // to the right add 0.25 to the starting value.
        v[me] = io.active_in_value[0] + double(io.mouse_pos[0] - io.mouse_pressed_pos[0]) / bar.w;
        const Basic mode = get_state(ctx, mode_id, Basic{int64_t(0)});
        // A stored mode that is not an integer counts as mode 0.
        if (const int64_t* m = std::get_if<int64_t>(&mode); m != nullptr && *m == 1) {
            const Basic stored = get_state(ctx, mid_id, Basic{0.5});
            const double* mid_p = std::get_if<double>(&stored);
            const double mid = mid_p != nullptr ? *mid_p : 0.5;
            // The other end is mirrored about the midpoint saved at the press. With mid 0.5,
            // dragging the high end to 0.8 sets the low end to 0.2.
            v[other] = std::clamp(2 * mid - v[me], 0.0, 1.0);
            // If the ends cross, both collapse onto the midpoint.
            if (v[0] > v[1]) v[0] = v[1] = mid;
        }
        // The dragged end stops at its partner and at its end of [0, 1].
        if (std::isnan(v[me]))
            v[me] = v[other];
        else if (me == 1)
            v[1] = std::max(v[0], std::min(v[1], 1.0));
        else
            v[0] = std::min(v[1], std::max(v[0], 0.0));
    }

    // The icon takes its colour from the Text slot, so Accent is pushed there for the duration of
    // the draw.
    push_color(ctx, Color_Id::Text, ctx->style.color(Color_Id::Accent));
    draw_icon(ctx, id, handle, me == 0 ? "range_handle_left" : "range_handle_right", 0);
    pop_color(ctx);
}

}  // namespace tessel
