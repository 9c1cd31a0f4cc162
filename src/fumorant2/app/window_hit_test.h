#pragma once
// The borderless main window's resize borders and draggable title bar, told to the window
// system from the UI's own state.

#include "tessel/sdl/platform.h"

namespace fumorant2 {

// Installs the hit test on the platform's window; false when the window system refuses it.
bool install_window_hit_test(tessel_sdl::Platform_State* state);
// Takes it off again, before the platform state goes.
void remove_window_hit_test(tessel_sdl::Platform_State* state);

}  // namespace fumorant2
