#pragma once
// What the toolkit's widgets reach of the program (tessel::Hooks): the fullscreen switch
// of the main window's docked panels, their rectangles for toolkit sections, and the
// incremental project save. Start-up installs them once the window exists.

#include "tessel/context.h"

namespace fumorant2 {

struct App;

// The program's answers; the hooks the program has none for keep the toolkit's defaults.
tessel::Hooks toolkit_hooks(App& app);

}  // namespace fumorant2
