#pragma once
// The input step's event pump: drains SDL's queue into the UI context's input record
// (keys, text, drops, the mouse through the mouse rules, window size, display scale, the
// close request), then hands the wanted cursor to the window system.

#include "tessel/sdl/platform.h"

union SDL_Event;

namespace tessel_sdl {

// True when at least one event was taken.
bool process_events(Platform_State* state);

// One event's effect on the record; the pump's body, for callers that hold an event.
void process_event(Platform_State* state, const SDL_Event& event);

// Points the input record's clipboard callbacks at the system clipboard through SDL.
void install_clipboard(Platform_State* state);

}  // namespace tessel_sdl
