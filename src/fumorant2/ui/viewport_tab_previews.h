#pragma once
// The viewport area's Render and Export tabs. Until the capture preview and the export
// preview draw their pictures here, each shows an empty notice box in the body and nothing
// in its part of the tab strip.

#include "fumorant2/ui/export_preview_state.h"
#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"

namespace fumorant2 {

void ui_capture_preview(tessel::Context* ctx, Main_Ui* ui, tessel::Rect toolbar);
void ui_export_preview(tessel::Context* ctx, Main_Ui* ui, tessel::Rect toolbar, Export_Preview_State* state);

}  // namespace fumorant2
