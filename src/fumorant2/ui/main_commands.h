#pragma once
// The application-wide commands of the main window: asked once per frame of the shortcut
// system, in a fixed order, and carried out at once.

#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"

namespace fumorant2 {

// The command pass; true when the project plays in this frame.
bool ui_main_commands(tessel::Context* ctx, Main_Ui* ui);

// The UI scale after the zoom commands of this frame (reset first, then in, then out),
// within [0.4, 2.4].
double zoomed_scale(double scale, bool reset, bool zoom_in, bool zoom_out);

}  // namespace fumorant2
