#pragma once
// The viewport area's Render, Export and Debug tabs. Until the capture preview, the export
// preview and the debug volume viewer draw their pictures here, each shows an empty
// notice box in the body and nothing in its part of the tab strip.

#include "fumorant2/ui/export_preview_state.h"
#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"

namespace fumorant2 {

void ui_capture_preview(tessel::Context* ctx, Main_Ui* ui, tessel::Rect toolbar);
void ui_export_preview(tessel::Context* ctx, Main_Ui* ui, tessel::Rect toolbar, Export_Preview_State* state);
void ui_debug_volume_viewer(tessel::Context* ctx, Main_Ui* ui, tessel::Rect toolbar);

}  // namespace fumorant2
