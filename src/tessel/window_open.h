#pragma once
// Opening a window from a menu, a button or a command: on top of the others, centred on
// the screen and sized afresh when it next begins.

#include <cstdint>

#include "tessel/context.h"

namespace tessel {

// Made when missing.
Window* open_window_centred(Context* ctx, uint64_t id);

}  // namespace tessel
