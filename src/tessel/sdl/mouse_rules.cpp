/*
 * Applies one mouse event at a time to the toolkit's input record. Every pointer event first moves
 * the pointer, so presses and releases see the new position. It then updates buttons, click
 * counts, drag protection and scroll amounts. Hit testing is separate and pure: it maps a pointer
 * position to a resize border, the caption or the client area.
 */
#include "tessel/sdl/mouse_rules.h"

#include <cstdlib>

namespace tessel_sdl {

namespace {

using tessel::Modifier_Key;
using tessel::Mouse_Button;

void move_to(tessel::Io& io, std::array<int32_t, 2> pos) {
    io.mouse_pos = pos;
    // Drag protection lifts once the pointer is drag_protection_delta or more from the last press
    // on either axis. With a delta of 4 and a press at (10, 10), (14, 10) lifts it but (13, 13)
    // does not.
    if (std::abs(pos[0] - io.mouse_pressed_pos[0]) >= io.drag_protection_delta ||
        std::abs(pos[1] - io.mouse_pressed_pos[1]) >= io.drag_protection_delta)
        io.mouse_drag_protection = false;
}

void press(tessel::Io& io, Mouse_Button button, double current_time) {
    if (button == Mouse_Button::Left && io.use_middle_click_emulation &&
        io.modifiers == tessel::set_of(Modifier_Key::Alt)) {
        // Remembered so the matching release also reports Middle, even if Alt is let go before the
        // button.
        io.active_alt_press = true;
        button = Mouse_Button::Middle;
    }
    io.mouse_down.add(button);
    io.mouse_pressed.add(button);
    const bool near = std::abs(io.mouse_pos[0] - io.mouse_pressed_pos[0]) <= DOUBLE_CLICK_PIXELS &&
                      std::abs(io.mouse_pos[1] - io.mouse_pressed_pos[1]) <= DOUBLE_CLICK_PIXELS;
    // With the 2 pixel and 0.4 second limits, a press at (100, 100) at 1.0 s followed by the same
    // button at (101, 102) at 1.3 s counts 2. At 1.5 s it starts over at 1.
    if (button == io.last_mouse_button && near && current_time - io.last_mouse_press_time <= DOUBLE_CLICK_SECONDS)
        ++io.click_count;
    else
        io.click_count = 1;
    io.mouse_pressed_pos = io.mouse_pos;
    io.last_mouse_press_time = current_time;
    io.last_mouse_button = button;
    io.mouse_drag_protection = true;
}

void release(tessel::Io& io, Mouse_Button button) {
    if (button == Mouse_Button::Left && io.active_alt_press) {
        io.active_alt_press = false;
        button = Mouse_Button::Middle;
    }
    io.mouse_down.remove(button);
    io.mouse_released.add(button);
}

}  // namespace

void apply_mouse_event(tessel::Io& io, const Mouse_Event& event, double current_time, double scale) {
    switch (event.kind) {
    case Mouse_Event_Kind::Move: move_to(io, event.pos); break;
    case Mouse_Event_Kind::Press:
        move_to(io, event.pos);
        press(io, event.button, current_time);
        break;
    case Mouse_Event_Kind::Release:
        move_to(io, event.pos);
        release(io, event.button);
        break;
    case Mouse_Event_Kind::Wheel: {
        // A notch of 120 at scale 1 gives 40 pixels. Shift alone moves the pixels to the
        // horizontal axis, but whole notches always count as vertical steps, and 60 truncates to
        // none.
        const auto pixels = int32_t(event.wheel_delta * scale * (1.0 / 3.0));
        io.scroll_delta[io.modifiers == tessel::set_of(Modifier_Key::Shift) ? 0 : 1] += pixels;
        io.scroll_steps[1] += event.wheel_delta / WHEEL_DELTA_PER_NOTCH;
        break;
    }
    // Tilt is not divided by three.
    case Mouse_Event_Kind::Tilt_Wheel: io.scroll_delta[0] += int32_t(event.wheel_delta * scale); break;
    }
}

Hit_Area hit_test(const Hit_Test_Input& in) {
    if (!in.any_button_down && !in.maximized) {
        // With resize_size 4 and an 800 × 600 window, b is 8: (3, 3) is Top_Left, (400, 595) is
        // Bottom and (795, 300) is Right. The top and bottom rows are tested first, so corners win
        // over the side edges.
        const int32_t b = 2 * in.resize_size;
        const int32_t x = in.pos[0], y = in.pos[1], right = in.window_size[0], bottom = in.window_size[1];
        const bool left_edge = x < b, right_edge = x > right - b;
        if (y < b) return left_edge ? Hit_Area::Top_Left : right_edge ? Hit_Area::Top_Right : Hit_Area::Top;
        if (y > bottom - b)
            return left_edge ? Hit_Area::Bottom_Left : right_edge ? Hit_Area::Bottom_Right : Hit_Area::Bottom;
        if (left_edge) return Hit_Area::Left;
        if (right_edge) return Hit_Area::Right;
    }
    return in.title_bar_hovered ? Hit_Area::Caption : Hit_Area::Client;
}

}  // namespace tessel_sdl
