#pragma once
// One frame of the UI on the main window: events in, the application's update callback,
// the sorted draw list to the renderer back end, then, after a while without input, a
// slow poll until something happens. The main loop calls the render callback itself.

#include "tessel/sdl/platform.h"

namespace tessel_sdl {

// Seconds without input or keep-awake after which the step waits for events.
inline constexpr double IDLE_SECONDS = 5.0;

// False ends the main loop: quit was asked, the step was re-entered (which also asks
// quit), or the first-frame set-up or the back end failed.
bool step(Platform_State* state);

}  // namespace tessel_sdl
