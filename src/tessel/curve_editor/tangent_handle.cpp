/*
 * Draws and drags the tangent handles of curve keys. tangent_handle places the pin at the key's
 * icon, offset by the tangent converted to pixels, and registers it as a high-priority control.
 * While the pin is the active control, drag applies the frame's mouse movement to the tangent.
 * When asked, it swaps in a clip that lets the handle leave the view but not the window.
 */
#include "tessel/curve_editor/tangent_handle.h"

#include <algorithm>
#include <cmath>

#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/options.h"
#include "tessel/style_stack.h"

namespace tessel_curve_editor {

namespace {

using curve::Tangent_Handle_Type;

// The handle's own clip: across, what the window and the clip share; down, the window on
// the screen, so that a handle of a key near the edge of a compact view stays visible.
tessel::Rect handle_clip(const tessel::Context* ctx) {
    const tessel::Rect& k = ctx->clip_stack.back();
    const tessel::Rect w = ctx->window_stack.empty() ? k : ctx->window_stack.back()->rect;
    const tessel::Rect across = tessel::rect_intersect(w, k);
    // The vertical extent is the band from the top of the screen to the bottom of the window
    // bounds, cut with the window.
    const tessel::Rect down = tessel::rect_intersect(w, {w.x, 0, w.w, ctx->window_bounds.y + ctx->window_bounds.h});
    return {across.x, down.y, across.w, down.h};
}

void drag(const tessel::Context* ctx, curve::Key* key, std::array<double, 2> scale, bool side) {
    curve::Tangent& t = key->tangents[side ? 1 : 0];
    curve::Tangent& other = key->tangents[side ? 0 : 1];
    // Mouse pixels become curve units by dividing by the scale, and a zero scale skips that axis.
    // Screen y grows downward, so the value is decreased: for example, 10 px down at scale 200
    // lowers delta_value by 0.05.
    if (scale[0] != 0) t.delta_time += ctx->io.mouse_delta[0] / scale[0];
    if (scale[1] != 0) t.delta_value -= ctx->io.mouse_delta[1] / scale[1];
    // The left tangent may only point back in time and the right one only forward; dragging past
    // the key holds delta_time at 0.
    t.delta_time = side ? std::max(t.delta_time, 0.0) : std::min(t.delta_time, 0.0);
    switch (key->handle_type) {
        // An auto-clamped handle becomes Aligned, and the fallthrough mirrors the dragged tangent
        // onto the other one. An auto-vectored handle becomes Free, so only the dragged side
        // changes.
        case Tangent_Handle_Type::Auto_Clamped: key->handle_type = Tangent_Handle_Type::Aligned; [[fallthrough]];
        case Tangent_Handle_Type::Aligned:
            other.delta_time = -t.delta_time;
            other.delta_value = -t.delta_value;
            break;
        case Tangent_Handle_Type::Auto_Vectored: key->handle_type = Tangent_Handle_Type::Free; break;
        case Tangent_Handle_Type::Free: break;
    }
}

}  // namespace

void tangent_handle(tessel::Context* ctx, curve::Key* key, tessel::Rect key_rect, std::array<double, 2> scale,
                    bool side, bool clip) {
    if (clip) {
        const tessel::Rect common = tessel::rect_intersect(key_rect, ctx->clip_stack.back());
        if (common.w <= 0 || common.h <= 0) return;
        tessel::push_clip_rect(ctx, handle_clip(ctx), false, 0);
    }
    curve::Tangent& t = key->tangents[side ? 1 : 0];
    const uint64_t id = tessel::get_id_ptr(ctx, &t);
    // The value offset is negated because screen y grows downward; std::trunc rounds each offset
    // toward zero.
    const tessel::Rect handle{key_rect.x + int32_t(std::trunc(t.delta_time * scale[0])),
                              key_rect.y + int32_t(std::trunc(-scale[1] * t.delta_value)), key_rect.w, key_rect.h};
    tessel::update_control(ctx, id, handle, tessel::High_Priority);
    const tessel::Color text = ctx->style.color(tessel::Color_Id::Text);
    tessel::draw_icon_image(ctx, handle, "pin", text);
    if (ctx->active_id == id || ctx->hover_id == id) tessel::draw_icon_image(ctx, handle, "circle", text);
    if (ctx->active_id == id) drag(ctx, key, scale, side);
    // handle was computed before drag ran, so this frame's line and pin both show the tangent as
    // it was before this frame's movement.
    tessel::draw_line(ctx, {key_rect.x + key_rect.w / 2, key_rect.y + key_rect.h / 2},
                      {handle.x + handle.w / 2, handle.y + handle.h / 2}, text);
    if (clip) tessel::pop_clip_rect(ctx);
}

}  // namespace tessel_curve_editor
