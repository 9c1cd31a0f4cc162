#pragma once
// The main window's icon: the built-in 256 x 256 application icon, decoded through the
// asset system. Any failure leaves the window system's default icon.

#include "tessel/sdl/platform.h"

namespace tessel_sdl {

// True when the icon was set.
bool set_window_icon(Platform_State* state);

}  // namespace tessel_sdl
