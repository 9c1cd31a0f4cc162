#pragma once
// Which camera the viewport looks through, and how its menus name the project's cameras.

#include <string>
#include <vector>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/ui/main_ui.h"

namespace fumorant2 {

// The Camera node named by `current_camera_id`, else the project's default camera (may be null).
nodes::Node_Camera* get_current_camera(const Ui_Project& project);

// The graph's Camera nodes, nested graphs included.
std::vector<nodes::Node_Camera*> project_cameras(const Ui_Project& project);

// The node's label, else "Camera %d" with its 1-based place in `cameras` (0 when absent).
std::string camera_menu_label(const nodes::Node_Camera& camera, const std::vector<nodes::Node_Camera*>& cameras);

// Looks through `camera_id` from now on; a running transition stops.
void choose_viewport_camera(Ui_Project* project, uint64_t camera_id);

}  // namespace fumorant2
