#pragma once
// One frame of the UI on the main window: events in, the application's update callback,
// the sorted draw list to the renderer back end, then, after a while without input, a
// slow poll until something happens. The main loop calls the render callback itself.

#include "tessel/sdl/platform.h"

namespace tessel_sdl {

// Seconds without input or keep-awake after which the step waits for events.
inline constexpr double IDLE_SECONDS = 5.0;
// While the window has no keyboard focus the user looks elsewhere: the step waits once
// the last input has had these frames and seconds to settle (hover moves one frame late,
// a press and its release take two).
inline constexpr int64_t UNFOCUSED_IDLE_FRAMES = 3;
inline constexpr double UNFOCUSED_IDLE_SECONDS = 0.25;

// How long ago the last input or keep-awake came, and whether the window has the focus.
struct Idle_Facts {
    double seconds_since_activity = 0;
    int64_t frames_since_activity = 0;
    bool focused = true;
};

// Whether the step stops drawing and waits for events.
bool should_wait_for_events(const Idle_Facts& facts);

// False ends the main loop: quit was asked, the step was re-entered (which also asks
// quit), or the first-frame set-up or the back end failed.
bool step(Platform_State* state);

}  // namespace tessel_sdl
