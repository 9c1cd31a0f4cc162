/*
 * Decides hover, activation, Tab focus and click results for each widget call in a frame. Each
 * enabled control advances widget_counter, and that count is its hover priority, so of two
 * controls under the mouse the later one wins. update_control then keeps or drops the active id
 * according to the options, and moves Tab focus by counting focusable controls in the current
 * panel. Released and Clicked come from comparing this frame's active id with last_active_id.
 */
#include "tessel/interaction.h"

#include "tessel/debug_trap.h"
#include "tessel/options.h"

namespace tessel {

namespace {

Window* current_window(const Context* ctx) { return ctx->window_stack.empty() ? nullptr : ctx->window_stack.back(); }

// Where the mouse counts as being: the press position while the wheel emulation drags,
// so that the emulated scroll does not move the hover.
std::array<int32_t, 2> test_point(const Io& io) {
    // The wheel-emulation drag is exactly Left and Middle held together.
    const Mouse_Buttons wheel_drag = set_of(Mouse_Button::Left, Mouse_Button::Middle);
    if (io.use_scroll_wheel_emulation && io.mouse_down == wheel_drag) return io.mouse_pressed_pos;
    return io.mouse_pos;
}

// Added to the counter, this boost puts every High_Priority control above all normal ones while
// the counters stay below 2^32.
constexpr int64_t HIGH_PRIORITY_BOOST = int64_t(1) << 32;

// Tab focus: the next (Tab) or previous (Shift+Tab) focusable control of the panel.
void request_focus_move(Context* ctx, Panel* panel) {
    const Io& io = ctx->io;
    if (!io.key_pressed.has(Key::Tab)) return;
    // At this point focus_counter is the active control's own position, so +1 and -1 name its
    // neighbours; Tab with any other modifier leaves the focus alone.
    if (io.modifiers.empty())
        panel->pending_focus = panel->focus_counter + 1;
    else if (io.modifiers == set_of(Modifier_Key::Shift))
        panel->pending_focus = panel->focus_counter - 1;
    else
        return;
    // No widget holds the activation until the target control claims it through pending_focus.
    ctx->io.mouse_pressed_pos = {-1000000, -1000000};
    ctx->active_id = FOCUS_MOVING_ID;
    ctx->updated_active = true;
}

// Scrolls the panel so that the rectangle lies inside the clip vertically.
void scroll_into_view(Context* ctx, Panel* panel, Rect rect) {
    if (ctx->clip_stack.empty()) return;
    const Rect clip = ctx->clip_stack.back();
    // Only the vertical target moves, by the amount the rectangle sticks out above or below the
    // clip.
    if (rect.y < clip.y) panel->scroll_target[1] += rect.y - clip.y;
    if (rect.y + rect.h > clip.y + clip.h) panel->scroll_target[1] += rect.y + rect.h - (clip.y + clip.h);
}

// The hovered widget: a press makes it active, the mouse leaving drops the hover.
uint32_t press_or_leave(Context* ctx, uint64_t id, bool any_pressed, bool inside) {
    ctx->updated_hover = true;
    // Only a press on a control that is not yet active activates it.
    if (any_pressed && ctx->active_id != id) {
        ctx->active_id = id;
        ctx->updated_active = true;
        ctx->active_in_time = ctx->current_time;
        ctx->last_pressed_id = id;
        return Pressed;
    }
    if (inside) return 0;
    ctx->hover_id = 0;
    ctx->hover_priority = -1;
    return Unhovered;
}

}  // namespace

bool take_hover(Context* ctx, uint64_t id) {
    if (id == 0) {
        ctx->hover_id = 0;
        ctx->hover_priority = -1;
        ctx->updated_hover = true;
        return false;
    }
    // The counter is not advanced here, so this ties with the previously updated widget and wins,
    // because the test is not strict.
    if (ctx->widget_counter < ctx->hover_priority) return false;
    ctx->hover_id = id;
    ctx->hover_priority = ctx->widget_counter;
    ctx->updated_hover = true;
    return true;
}

bool mouse_over_rect(const Context* ctx, Rect rect) {
    if (current_window(ctx) != ctx->hover_window) return false;
    const auto [px, py] = test_point(ctx->io);
    if (!rect_contains(rect, px, py)) return false;
    return ctx->clip_stack.empty() || rect_contains(ctx->clip_stack.back(), px, py);
}

uint32_t update_control(Context* ctx, uint64_t id, Rect rect, uint32_t options) {
    Io& io = ctx->io;
    const bool inside = mouse_over_rect(ctx, rect);
    const bool any_pressed = !io.mouse_pressed.empty();

    // The trap is checked before the Disabled return, so it fires on disabled controls too.
    if (ctx->debug_trap_next_pressed && inside && any_pressed) {
        ctx->debug_trap_next_pressed = false;
        debug_trap();
    }
    if (options & Disabled) return 0;

    ctx->widget_counter += 1;
    uint32_t result = 0;

    if (inside) {
        if (!io.mouse_down.empty() && ctx->active_id != id) {
            // One widget holds the mouse: no other takes the hover.
        } else if (ctx->hover_id == id) {
            // Keeps it.
        } else if (id == 0) {
            // An id-less area shields what lies below it.
            ctx->hover_id = 0;
            ctx->hover_priority = -1;
            ctx->updated_hover = true;
            result |= Hovered;
        } else {
            const int64_t priority = ctx->widget_counter + ((options & High_Priority) ? HIGH_PRIORITY_BOOST : 0);
            // Equal priority wins, so a High_Priority control is outranked only by a later
            // High_Priority control.
            if (priority >= ctx->hover_priority) {
                ctx->hover_id = id;
                ctx->hover_priority = priority;
                ctx->updated_hover = true;
                result |= Hovered;
            }
        }
    }

    // Each focusable control advances focus_counter once per call, whether it is active or not.
    const bool focusable = (options & Keep_Active) && !(options & No_Tab_Focus);
    Panel* panel = ctx->panel_stack.empty() ? nullptr : ctx->panel_stack.back();
    if (ctx->active_id == id) {
        // Activation ends on a press outside the control, when every button is up (unless
        // Keep_Active is set), or on Escape with Escape_Deactivates. Otherwise a held or fresh
        // left press reports Held unless drag protection is on.
        if (any_pressed && !inside) {
            ctx->active_id = 0;
        } else if (io.mouse_down.empty() && !(options & Keep_Active)) {
            ctx->active_id = 0;
        } else if ((options & Escape_Deactivates) && io.key_pressed.has(Key::Escape)) {
            ctx->active_id = 0;
        } else if ((io.mouse_down.has(Mouse_Button::Left) || io.mouse_pressed.has(Mouse_Button::Left)) &&
                   !io.mouse_drag_protection) {
            result |= Held;
        }
        ctx->updated_active = true;
        if (focusable && panel != nullptr) {
            request_focus_move(ctx, panel);
            panel->focus_counter += 1;
        }
    } else if (focusable && panel != nullptr) {
        // The control at the requested position becomes active as if pressed, and setting
        // pending_focus to 0 ends the request.
        if (panel->pending_focus == panel->focus_counter) {
            ctx->active_id = id;
            ctx->updated_active = true;
            result |= Pressed;
            panel->pending_focus = 0;
            scroll_into_view(ctx, panel, rect);
        }
        panel->focus_counter += 1;
    }

    if (ctx->hover_id == id) {
        result |= press_or_leave(ctx, id, any_pressed, inside);
        if (options & Hand_Cursor) io.mouse_cursor = Mouse_Cursor::Hand;
    }

    if (ctx->active_id != id && ctx->last_active_id == id) {
        result |= Released;
        ctx->active_out_time = ctx->current_time;
    }

    if (ctx->hover_id != id) return result;
    Mouse_Buttons m;
    // A click needs the hover and released buttons: on the frame the activation ends, after a
    // press and release in one frame, or on a control that stays active.
    if (result & Released)
        m = io.mouse_released;
    else if (io.mouse_pressed == io.mouse_released)
        m = io.mouse_pressed;
    else if (ctx->last_active_id == id)
        m = io.mouse_released;
    else
        return result;
    if (m.has(Mouse_Button::Left)) result |= Clicked;
    if (m.has(Mouse_Button::Right)) result |= Right_Clicked;
    return result;
}

uint32_t update_control_circle(Context* ctx, uint64_t id, std::array<float, 2> center, float radius) {
    Io& io = ctx->io;
    const auto within = [&](std::array<int32_t, 2> p) {
        const float dx = float(p[0]) - center[0], dy = float(p[1]) - center[1];
        return dx * dx + dy * dy <= radius * radius;
    };
    const std::array<int32_t, 2> point = test_point(io);
    const bool inside = current_window(ctx) == ctx->hover_window && within(point) &&
                        (ctx->clip_stack.empty() || rect_contains(ctx->clip_stack.back(), point[0], point[1]));
    const bool any_pressed = !io.mouse_pressed.empty();
    uint32_t result = 0;

    const bool other_held = !io.mouse_down.empty() && ctx->active_id != id;
    if (inside && !other_held && ctx->hover_id != id && take_hover(ctx, id)) result |= Hovered;

    if (ctx->active_id == id) {
        // The handle stays active while a button is down, unless a new press lands outside it.
        if (!io.mouse_down.empty() && (inside || !any_pressed)) result |= Held;
        else ctx->active_id = 0;
        ctx->updated_active = true;
    }

    if (ctx->hover_id == id) result |= press_or_leave(ctx, id, any_pressed, inside);

    if (ctx->active_id != id && ctx->last_active_id == id) {
        result |= Released;
        ctx->active_out_time = ctx->current_time;
    }

    // The press position must lie in the circle too, so a drag that ends on the handle is no
    // click.
    if (ctx->hover_id == id && within(io.mouse_pressed_pos)) {
        if (io.mouse_released.has(Mouse_Button::Left)) result |= Clicked;
        if (io.mouse_released.has(Mouse_Button::Right)) result |= Right_Clicked;
    }
    return result;
}

}  // namespace tessel
