#pragma once
// The view pyramid of the active Camera node, drawn over the viewport so the user sees
// where that camera looks.

#include <array>
#include <optional>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"

namespace fumorant2 {

// The apex (the camera's position) and the four far corners in drawing order; none when
// the field of view is not strictly between 0 and 180 degrees.
std::optional<std::array<std::array<double, 3>, 5>> camera_view_pyramid(const nodes::Node_Camera& camera);

// Draws the pyramid of the graph's active Camera node seen through `viewing`.
void draw_active_camera_frame(tessel::Context* ctx, const Ui_Project& project, nodes::Node_Camera* viewing,
                              tessel::Rect rect);

}  // namespace fumorant2
