#pragma once
// The configuration's view of the displays and the main window, read through SDL.

#include "fumorant2/project/display_facts.h"
#include "tessel/sdl/platform.h"

namespace fumorant2 {

// The facts of SDL's displays and of the state's main window (user = the state).
Display_Facts sdl_display_facts(tessel_sdl::Platform_State* state);

}  // namespace fumorant2
