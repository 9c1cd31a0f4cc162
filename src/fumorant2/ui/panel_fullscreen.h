#pragma once
// Ctrl+Space ("toggle-fullscreen-under-mouse"): the docked panel under the mouse fills the
// main window, and the same command, wherever the mouse is, brings the layout back. The
// program installs this as the toolkit hook `panel_fullscreen_toggle`, which every docked
// panel runs on its rectangle, queued as the next layout cell, before it draws.

#include <cstdint>

#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"

namespace fumorant2 {

// `panel`: the panel's fullscreen number (1 graph, 2 parameters, 3 viewport, 4 timeline).
void panel_fullscreen_toggle(tessel::Context* ctx, Main_Ui* ui, uint64_t panel);

}  // namespace fumorant2
