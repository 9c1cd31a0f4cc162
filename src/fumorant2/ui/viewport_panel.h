#pragma once
// The viewport area's Scene tab: the viewport's menu bar in the tab strip, the rendered
// view below, and small windows floating over the view: the manipulator switcher at the
// left, the viewport settings and the statistics at the right. It also turns the four
// manipulator commands into changes of `Main_Ui::manipulator_mode`.

#include <cstdint>

#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/project/render_quality_settings.h"
#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/viewport_notice.h"
#include "tessel/context.h"

namespace fumorant2 {

// The preset (Low, Medium, High) equal to the settings in every field; -1 for none.
int64_t render_quality_preset_index(const Render_Quality_Settings& settings);
// The preset (Fast, Balanced, Accurate, Extreme) equal to the controls in every field; -1 for none.
int64_t projection_quality_preset_index(const nodes::Projection_Controls& controls);

// The settings window's rows (render quality, view mode, projection quality, shape display
// and camera lock) in the current layout.
void ui_viewport_settings(tessel::Context* ctx, Main_Ui* ui);

// `toolbar`: the part of the area's tab strip right of the tabs, for the menu bar; the
// view fills the next layout cell.
void ui_viewport(tessel::Context* ctx, Main_Ui* ui, tessel::Rect toolbar);

// What the statistics overlay shows of the program this frame.
Viewport_Stats_Source viewport_stats_source(const Main_Ui& ui);

// A floating window over a view at `rect`, placed there every frame; end_window after true.
bool begin_floating_window(tessel::Context* ctx, std::string_view name, tessel::Rect rect);

// The columns the floating windows stand in over a view, inside its content padding: the
// left one a control wide, the right one `right_width` pixels (at scale 1).
struct Floating_Columns {
    tessel::Rect left, right;
};
Floating_Columns floating_columns(tessel::Context* ctx, tessel::Rect view, int32_t right_width);

}  // namespace fumorant2
