#pragma once
// The whole UI of the main window, built once per UI frame inside the toolkit's frame:
// the title and menu row, the docked panels (or one fullscreen panel) over the status bar,
// the floating windows, the application-wide commands and the frame-end checks.

#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"

namespace fumorant2 {

// Height of the title and menu row and of the status bar, logical pixels.
inline constexpr int32_t MENU_BAR_HEIGHT = 38;
inline constexpr int32_t STATUS_BAR_HEIGHT = 24;

// True when the project plays in this frame.
bool ui_main(tessel::Context* ctx, Main_Ui* ui);

}  // namespace fumorant2
