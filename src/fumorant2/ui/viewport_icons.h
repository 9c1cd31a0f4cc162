#pragma once
// Clickable icons in the viewport for the nodes that stand in the scene: lights, forces,
// emitters, colliders and cameras (one per place the node takes effect), with handle icons
// for lights that aim at a target and for forces shown as 2D slices. A click makes the
// node the active one.

#include <array>
#include <cstdint>
#include <optional>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"

namespace fumorant2 {

// The pixel of an icon at `point` seen through `camera`; none for a point that is not more
// than 0.1 ahead of the camera, or whose projection has no finite pixel (a field of view
// outside 0 to 180 degrees, a point that is not a number).
std::optional<std::array<int32_t, 2>> icon_pixel(double voxel_size, const std::array<double, 3>& point,
                                                 nodes::Node_Camera* camera, bool letterboxed, tessel::Rect rect);

// The icons of the root graph's nodes over `rect`, seen through `camera`; nothing unless
// the graph holds exactly one enabled Simulation node.
void ui_viewport_primitive_icons(tessel::Context* ctx, Main_Ui* ui, nodes::Node_Camera* camera, tessel::Rect rect);

}  // namespace fumorant2
