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

// The pixel of a pyramid point seen through `viewing`; none for a point that cannot be
// drawn: behind the camera, or projected to no finite pixel a coordinate can hold.
std::optional<std::array<int32_t, 2>> pyramid_pixel(double voxel_size, const std::array<double, 3>& point,
                                                    nodes::Node_Camera* viewing, bool letterboxed, tessel::Rect rect);

// Draws the pyramid of the graph's active Camera node seen through `viewing`, in `color`
// (the Camera node type's); lines to points that cannot be drawn are left out.
void draw_active_camera_frame(tessel::Context* ctx, const Ui_Project& project, nodes::Node_Camera* viewing,
                              tessel::Rect rect, tessel::Color color);

}  // namespace fumorant2
