#include "tessel/session/click_capture.h"

namespace tessel_session {

bool capture_step(Captured_Click* click, Capture_Input input, std::array<int32_t, 2> screen_pos) {
    switch (input) {
        case Capture_Input::Left_Press:
            click->pressed_pos = screen_pos;
            click->pressed = true;
            return false;
        case Capture_Input::Left_Release:
            // The release of a press made before the capture began: its press point is unknown.
            if (!click->pressed) return false;
            click->released_pos = screen_pos;
            click->complete = true;
            return true;
        case Capture_Input::Right_Press:
        case Capture_Input::Middle_Press:
        case Capture_Input::Key_Press:
            return true;
        case Capture_Input::Other:
            return false;
    }
    return false;
}

}  // namespace tessel_session
