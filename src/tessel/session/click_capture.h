#pragma once
// The screen-wide click capture: one left click anywhere on the screen (the colour
// picker's screen pick). A left press records where it began, the left release after it
// completes the capture; a key, a right or a middle press cancels it. A timeout ends it too, so a
// capture that nobody answers cannot hang the program.

#include <array>
#include <cstdint>

namespace tessel_session {

struct Captured_Click {
    std::array<int32_t, 2> pressed_pos{};   // screen pixels
    std::array<int32_t, 2> released_pos{};  // screen pixels
    bool complete = false;                  // false when cancelled or timed out
    bool pressed = false;                   // a left press was seen
};

enum class Capture_Input { Left_Press, Left_Release, Right_Press, Middle_Press, Key_Press, Other };

// Applies one input to the capture; true when the capture has ended.
bool capture_step(Captured_Click* click, Capture_Input input, std::array<int32_t, 2> screen_pos);

// Grabs pointer and keyboard on the X server's root window and waits for one click, at
// most `timeout_seconds`. Not complete when the display or the grab is unavailable.
Captured_Click x11_capture_click(double timeout_seconds);

}  // namespace tessel_session
