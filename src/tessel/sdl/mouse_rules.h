#pragma once
// The mouse rules of the main window, as plain functions over mouse events: presses and
// releases with double clicks and the Alt middle-click emulation, drag protection, the
// wheels, and where the borderless window's resize borders and draggable title bar are.
// The event pump feeds SDL's mouse events through here; tests feed them directly.

#include <array>
#include <cstdint>

#include "tessel/io.h"

namespace tessel_sdl {

enum class Mouse_Event_Kind { Move, Press, Release, Wheel, Tilt_Wheel };

struct Mouse_Event {
    Mouse_Event_Kind kind = Mouse_Event_Kind::Move;
    std::array<int32_t, 2> pos{};  // window pixels; unused by the wheels
    tessel::Mouse_Button button = tessel::Mouse_Button::Left;
    int32_t wheel_delta = 0;  // 120 per notch
};

inline constexpr int32_t WHEEL_DELTA_PER_NOTCH = 120;
inline constexpr double DOUBLE_CLICK_SECONDS = 0.4;
inline constexpr int32_t DOUBLE_CLICK_PIXELS = 2;

// Applies one event to the input record at `current_time`, with the style's `scale`.
void apply_mouse_event(tessel::Io& io, const Mouse_Event& event, double current_time, double scale);

// Window areas as the window system's hit test names them.
enum class Hit_Area {
    Client, Caption, Left, Right, Top, Top_Left, Top_Right, Bottom, Bottom_Left, Bottom_Right,
};

struct Hit_Test_Input {
    std::array<int32_t, 2> pos{};          // window pixels
    std::array<int32_t, 2> window_size{};  // window pixels
    int32_t resize_size = 0;               // the style's Window_Resize_Size
    bool maximized = false;
    bool any_button_down = false;
    bool title_bar_hovered = false;
};

// Borders 2 × `resize_size` wide, none while maximised or while a button is held (a drag
// that starts inside must not turn into a resize); the title bar drags the window.
Hit_Area hit_test(const Hit_Test_Input& in);

}  // namespace tessel_sdl
