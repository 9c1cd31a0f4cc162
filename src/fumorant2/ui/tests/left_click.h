#pragma once

#include <array>
#include <cstdint>

#include "tessel/harness/harness.h"

namespace fumorant2 {

// A left click at `at` as a user makes it, one frame each: the widget left lets go of the
// hover in the first frame and the one under the pointer takes it in the second, so the
// press and the release land on a hovered widget.
template <typename Frame>
void left_click(Frame&& frame, std::array<int32_t, 2> at) {
    frame(tessel_harness::Frame_Input{.mouse_pos = at});
    frame(tessel_harness::Frame_Input{.mouse_pos = at});
    frame(tessel_harness::Frame_Input{.mouse_pos = at, .pressed = {tessel::Mouse_Button::Left}});
    frame(tessel_harness::Frame_Input{.mouse_pos = at, .released = {tessel::Mouse_Button::Left}});
}

}  // namespace fumorant2
