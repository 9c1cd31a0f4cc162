#pragma once
// The UI frame's opening and closing rules, run by the frame step around the
// application's update callback.

#include "tessel/sdl/platform.h"

namespace tessel_sdl {

// Time and counters, pointer motion, shortcuts, fonts that no longer match the style's
// sizes, an empty draw list and lookup, the thumbnail atlas emptied, the icon and shadow
// textures referenced.
void begin_frame(Platform_State* state);

// Hover and active settle, scroll targets move, the hovered window is raised on a click,
// and the per-frame input is cleared.
void end_frame(Platform_State* state);

}  // namespace tessel_sdl
