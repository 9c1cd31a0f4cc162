#pragma once
// Interaction: the one place a widget learns what the user does to it. A widget calls
// update_control once per frame with its id, rectangle and options and gets result bits
// (options.h). In between, the hover (widget under the mouse), the active widget (holding
// the mouse or the keyboard) and the Tab focus order are kept; the frame end settles them.
//
// Rules in short: the control updated last under the mouse wins the hover (High_Priority
// beats all without it); while a button is held on one widget no other takes the hover;
// a press activates the hovered widget; a click needs the release over it.

#include <array>
#include <cstdint>

#include "tessel/context.h"

namespace tessel {

uint32_t update_control(Context* ctx, uint64_t id, Rect rect, uint32_t options);

// update_control for a circular handle: the mouse counts as inside within `radius` of
// `center`. It takes the hover without advancing the widget counter, and clicks only when
// the press also lay inside the circle.
uint32_t update_control_circle(Context* ctx, uint64_t id, std::array<float, 2> center, float radius);

// Gives `id` the hover when the widget counter is at least the hover's priority; id 0
// shields what lies below it and always takes it. True when `id` (not 0) took it.
bool take_hover(Context* ctx, uint64_t id);

// Whether the current window is the hover window and the mouse lies inside the rectangle
// and the top clip rectangle. Changes nothing.
bool mouse_over_rect(const Context* ctx, Rect rect);

// The active id while keyboard focus moves between controls: no widget.
inline constexpr uint64_t FOCUS_MOVING_ID = ~uint64_t(0);

}  // namespace tessel
