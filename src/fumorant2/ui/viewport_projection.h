#pragma once
// World points to viewport pixels through the viewing camera.

#include <array>

#include "fumorant2/nodes/node_camera.h"
#include "tessel/rect.h"

namespace fumorant2 {

// `letterboxed` for a Camera node of the graph (its frame keeps its display aspect);
// `voxel_size` (the single Simulation node's) scales an orthographic width.
std::array<double, 2> project_to_viewport(double voxel_size, const std::array<double, 3>& point,
                                          nodes::Node_Camera* camera, bool letterboxed, tessel::Rect rect);

}  // namespace fumorant2
