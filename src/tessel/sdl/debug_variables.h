#pragma once
// The "Debug Variables" window: every variable registered during the frame, each with an
// editor, shown by the frame step after the application's update.

#include "tessel/context.h"

namespace tessel_sdl {

void show_debug_variables(tessel::Context* ctx);

}  // namespace tessel_sdl
