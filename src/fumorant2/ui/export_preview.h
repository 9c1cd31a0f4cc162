#pragma once
// The viewport area's Export tab: what a Render node wrote to disk, read back and shown
// frame by frame. It picks the node, lists in plain words what is missing before anything
// can be shown, plays the frames at their own rate with a transport bar and a scrubbable
// ruler, and hands the picture itself to the image area (export_preview_image.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fumorant2/nodes/render.h"
#include "fumorant2/ui/export_preview_state.h"
#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"

namespace fumorant2 {

// The steps missing before the node's files can be shown, in order; empty when they can.
// `probe_exists`: the row's first file is on disk.
std::vector<std::string> export_missing_steps(const nodes::Node_Render& node, bool probe_exists);

// Advances playback to `now` over `n` frames; true while it plays (it then wants frames).
// Time keeps being followed while an export runs, but the frame stands still.
bool export_playback_step(Export_Preview_State* state, int64_t n, double now, bool export_running);

// The frame-stepping and playback commands performed this frame, the first one only.
void export_preview_commands(tessel::Context* ctx, Export_Preview_State* state, int64_t n);

// The zoom after `scroll` wheel steps: 0.5 % a step, held to 0.1 % .. 500 %.
double wheel_zoom(double percent, int32_t scroll);

// `toolbar`: the part of the area's tab strip right of the tabs, for the menu bar.
void ui_export_preview(tessel::Context* ctx, Main_Ui* ui, tessel::Rect toolbar, Export_Preview_State* state);

}  // namespace fumorant2
