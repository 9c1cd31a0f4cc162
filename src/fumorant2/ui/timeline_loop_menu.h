#pragma once
// The timeline's loop button: the project's loop toggle, marked while the Simulation node
// loops or repeats on its own, and beside it the menu of every looping switch.

#include "tessel/context.h"

namespace fumorant2 {

// The timeline host's `loop_button`; `user_data` is the Main_Ui.
void timeline_loop_button(tessel::Context* ctx, void* user_data);

}  // namespace fumorant2
