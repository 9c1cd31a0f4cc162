#pragma once
// The crash dialog in a window of the reporter, drawn with the toolkit.

#include "crash_handler/dialog_box.h"

namespace crash_handler {

// Runs the window until the user answers through `state`; false when no window could be
// made (nothing was asked).
bool ask_with_window(const Dialog_Facts& facts, Dialog_State& state);

}  // namespace crash_handler
