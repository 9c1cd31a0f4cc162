/*
 * Draws and updates two mouse-edited numbers on top of the shared number textbox. Each call first
 * lets number_textbox_raw handle typing, returning early while it does, then reads the press state
 * from update_control, moves the value by the horizontal mouse delta, and draws. The slider maps
 * values through to_normalised and from_normalised, so a drag moves evenly along the bent scale. A
 * bool kept under the "#changed" child id remembers whether the current hold moved the value, so
 * only a click that moved nothing opens typing. Outside mouse compatibility mode, both widgets pin
 * the pointer at the press position while held.
 */
#include "tessel/slider.h"

#include <algorithm>
#include <cmath>

#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/number_field.h"
#include "tessel/options.h"
#include "tessel/state.h"
#include "tessel/textbox.h"
#include "tessel/value_text.h"

namespace tessel {

namespace {

// Hides the pointer and puts it back where the press was; a refused warp leaves the
// pointer where it is and the drag goes on from the deltas.
void pointer_lock(Context* ctx) {
    Io& io = ctx->io;
    // Compatibility mode leaves the pointer visible and unmoved.
    if (io.use_mouse_compatibility_mode) return;
    io.mouse_cursor = Mouse_Cursor::None;
    // mouse_pos moves only when the platform accepted the warp, so it keeps matching the real
    // pointer.
    if (io.set_mouse_pos != nullptr && io.set_mouse_pos(io.udata, io.mouse_pressed_pos))
        io.mouse_pos = io.mouse_pressed_pos;
}

}  // namespace

double drag_pixels(const Io& io) {
    // Any other modifier set, Shift with Ctrl included, uses the normal rate: a 30-pixel drag
    // covers 0.1 of the scale, or 0.01 with Shift alone.
    return io.modifiers == set_of(Modifier_Key::Shift) ? FINE_DRAG_PIXELS : DRAG_PIXELS;
}

bool bool_state(const Context* ctx, uint64_t id) {
    Basic stored = get_state(ctx, id, Basic{false});
    const bool* b = std::get_if<bool>(&stored);
    return b != nullptr && *b;
}

// With min 0, max 100 and k 2, the value 25 gives sqrt(0.25) = 0.5. With min -10, max 30 and k 1,
// zero sits at 0.25: -5 gives 0.25 * (1 - 0.5) = 0.125, and 15 gives 0.25 + 0.75 * 0.5 = 0.625.
double to_normalised(double value, double min, double max, double k) {
    double range = max - min;
    if (min >= 0) return std::pow((value - min) / range, 1 / k);
    double zero = -min / range;
    if (value < 0) return zero * (1 - std::pow(value / min, 1 / k));
    if (value > 0) return zero + (1 - zero) * std::pow(value / max, 1 / k);
    return zero;
}

// The inverse of to_normalised: t 0.5 on 0..100 with k 2 gives p 0.25 and value 25; t 0.125 on
// -10..30 with k 1 gives (1 - 0.5) * -10 = -5.
double from_normalised(double t, double min, double max, double k) {
    double value;
    if (min >= 0) {
        double p = std::pow(t, k);
        value = p * max + (1 - p) * min;
    } else {
        double zero = -min / (max - min);
        if (t == zero)
            value = 0;
        else if (t < zero)
            value = std::pow(1 - t / zero, k) * min;
        else
            value = std::pow((t - zero) / (1 - zero), k) * max;
    }
    // std::clamp passes a NaN through unchanged, so NaN is turned into min before clamping.
    if (std::isnan(value)) return min;
    return std::clamp(value, min, max);
}

uint32_t slider(Context* ctx, std::string_view label, double* value, double min, double max, double k,
                const Value_Format& format, uint64_t flags) {
    // The label becomes the id scope; both return paths pop it.
    uint64_t id = push_id_raw(ctx, label);
    Rect rect = layout_next(ctx);
    uint64_t changed_id = hash_label(id, "#changed");
    // This is the flag as left by earlier frames of the current hold, read before this frame's
    // update sets it.
    bool changed = bool_state(ctx, changed_id);

    Number_Textbox_Result typed =
        number_textbox_raw(ctx, id, rect, value, min, max, format, flags);
    // While typing, the textbox owns both the value and the drawing, and its bits are the whole
    // result.
    if (typed.typing) {
        pop_id(ctx);
        return typed.bits;
    }

    Io& io = ctx->io;
    uint32_t result = update_control(ctx, id, rect, static_cast<uint32_t>(flags));
    double next = *value;
    // Only a hold with the left button alone drags. The delta is added on the normalised scale:
    // with k 1 on 0..100, 3 pixels at 300 drag pixels move the value by 1.
    if ((result & Held) && io.mouse_down == set_of(Mouse_Button::Left)) {
        if (io.mouse_delta[0] != 0) {
            double t = to_normalised(next, min, max, k) + io.mouse_delta[0] / drag_pixels(io);
            next = from_normalised(std::clamp(t, 0.0, 1.0), min, max, k);
        }
        pointer_lock(ctx);
    }
    // A click that ends a drag which moved the value is not a request to type. Only an unmoved
    // click sets pending_number_edit for the textbox.
    if ((result & Clicked) && !changed) {
        ctx->active_id = id;
        ctx->updated_active = true;
        ctx->text_edit_state.pending_number_edit = id;
    }
    next = clamp_number(next, min, max, flags);
    // Only a real change writes the value and sets Changed, so a drag that lands back on the same
    // value reports nothing.
    if (number_changed(next, *value)) {
        *value = next;
        changed = true;
        result |= Changed;
    }

    const Style& style = ctx->style;
    // The fill is truncated to whole pixels: 25 on 0..100 with k 2 in a 200-pixel rect gives 0.5 *
    // 200 = 100.
    int32_t fill = static_cast<int32_t>(to_normalised(*value, min, max, k) * rect.w);
    bool clip = !(flags & Square_Corners);
    if (clip) push_clip_rect(ctx, rect, true, flags);
    draw_rect(ctx, rect, style.color(Color_Id::Widget));
    draw_rect(ctx, {rect.x, rect.y, fill, rect.h}, style.color(Color_Id::Widget_Highlight));
    // A range spanning zero marks zero's place. For -10..30 in a 200-pixel rect with a 2-pixel
    // divider, zero is 0.25 and the mark sits at 0.25 * 199, truncated to 49.
    if (min < 0 && 0 < max) {
        int32_t divider = style.size(Size_Id::Divider);
        double zero = -min / (max - min);
        draw_rect(ctx, {rect.x + static_cast<int32_t>(zero * (rect.w - divider / 2)), rect.y, divider, rect.h},
                  style.color(Color_Id::Widget_Highlight));
    }
    const Value_Format shown = value_format_or_default(format);
    draw_value_text(ctx, rect, shown.format(shown.data, *value), flags);
    if (clip) pop_clip_rect(ctx);
    draw_control_highlight(ctx, id, rect, flags);

    // Release clears the flag, so each press starts unmarked; otherwise the flag carries through
    // the hold.
    set_state(ctx, changed_id, Basic{(result & Released) ? false : changed});
    pop_id(ctx);
    return result;
}

void drag_number_field(Context* ctx, std::string_view label, double* value, double min, double max, double step,
                       const Value_Format& format) {
    uint64_t id = get_id(ctx, label);
    Rect rect = layout_next(ctx);
    if (number_textbox_raw(ctx, id, rect, value, min, max, format, 0).typing) return;

    Io& io = ctx->io;
    uint32_t result = update_control(ctx, id, rect, 0);
    // Ctrl held, or the second click of a double click, asks for typing on a left press. The hold
    // still drags in the same frame.
    bool typing_asked = io.modifiers.has(Modifier_Key::Ctrl) || io.click_count == 2;
    if ((result & Pressed) && io.mouse_pressed.has(Mouse_Button::Left) && typing_asked)
        ctx->text_edit_state.pending_number_edit = id;
    if (result & Held) {
        *value += io.mouse_delta[0] * (step == 0 ? 1 : step);
        // Equal bounds leave the value unbounded. Otherwise a NaN or a value below min becomes
        // min.
        if (min != max) {
            if (std::isnan(*value) || *value < min) *value = min;
            if (*value > max) *value = max;
        }
        pointer_lock(ctx);
    }
    draw_rect_rounded(ctx, rect, ctx->style.color(Color_Id::Widget), ctx->style.size(Size_Id::Corner_Radius),
                      tessel_renderer::ALL_CORNERS);
    const Value_Format shown = value_format_or_default(format);
    draw_value_text(ctx, rect, shown.format(shown.data, *value), 0);
    draw_control_highlight(ctx, id, rect, 0);
}

}  // namespace tessel
