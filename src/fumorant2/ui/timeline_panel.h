#pragma once
// The docked timeline panel: the timeline widget over the open project, with the host
// record it needs filled from the project, the settings and the main window.

#include <cstdint>
#include <string_view>

#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"
#include "tessel/graph/timeline/timeline.h"
#include "tessel/panel_tree.h"

namespace fumorant2 {

// Seconds and frames at the Simulation node's rate (60 without one, at least 1).
double timeline_frames_to_seconds(double frames, void* ui);
double timeline_seconds_to_frames(double seconds, void* ui);
// The playhead moved: the project time, clamped at 0, with the graph evaluated there.
void timeline_set_time(double seconds, void* ui);

// What the timeline reaches this frame; the animation regions live in `regions`.
tessel_graph_timeline::Timeline_Host timeline_host(Main_Ui* ui, tessel_graph_timeline::Animation_Region_Map* regions);

// The command of the header button `pressed` (none for no button); Shift turns the zoom
// reset into the horizontal one too.
std::string_view timeline_header_command(int64_t pressed, bool shift);

void ui_timeline(tessel::Context* ctx, Main_Ui* ui, tessel_panel_tree::Tree* tree);

}  // namespace fumorant2
