#pragma once
// The screen pick (the colour picker's eyedropper): one left click anywhere on any screen,
// installed as the input record's `capture_global_click`.

#include "tessel/sdl/platform.h"

namespace fumorant2 {

// Nobody answering a pick for this long gets the program back.
inline constexpr double SCREEN_PICK_TIMEOUT_SECONDS = 30.0;

// Blocks until a left click, a cancel (a key such as Escape, a right or middle press) or
// the timeout. A click is stored in the input record's `global_mouse_click`, complete from
// the next input reset for one frame; a cancel leaves it incomplete.
void screen_pick(void* platform_state);

}  // namespace fumorant2
