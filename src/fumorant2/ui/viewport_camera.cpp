/*
 * Resolves the camera the viewport looks through and names cameras for menus. The current id is
 * looked up in the graph and must name a Camera node. Otherwise the project's default camera is
 * used, under the same type check.
 */
#include "fumorant2/ui/viewport_camera.h"

#include <algorithm>

#include "graph/walks.h"

namespace fumorant2 {

nodes::Node_Camera* get_current_camera(const Ui_Project& project) {
    graph::Node* node =
        project.graph != nullptr ? graph::find_node_by_id(project.graph, project.current_camera_id) : nullptr;
    // An id that is stale, or that now names a node of another type, falls back to the default
    // camera.
    if (node == nullptr || node->info->type != graph::type_id_of<nodes::Node_Camera>) node = project.default_camera;
    if (node == nullptr || node->info->type != graph::type_id_of<nodes::Node_Camera>) return nullptr;
    return static_cast<nodes::Node_Camera*>(node);
}

std::vector<nodes::Node_Camera*> project_cameras(const Ui_Project& project) {
    std::vector<nodes::Node_Camera*> cameras;
    if (project.graph != nullptr) graph::get_all_nodes_of_type(project.graph, &cameras);
    return cameras;
}

std::string camera_menu_label(const nodes::Node_Camera& camera, const std::vector<nodes::Node_Camera*>& cameras) {
    if (!camera.label.empty()) return camera.label;
    const auto it = std::find(cameras.begin(), cameras.end(), &camera);
    // Example: an unlabelled camera second in the list is named "Camera 2"; one missing from the
    // list is named "Camera 0".
    const int64_t place = it == cameras.end() ? 0 : int64_t(it - cameras.begin()) + 1;
    return "Camera " + std::to_string(place);
}

void choose_viewport_camera(Ui_Project* project, uint64_t camera_id) {
    // The transition is stopped before the id changes, so the new camera takes over at once.
    project->camera_transition.active = false;
    project->current_camera_id = camera_id;
}

}  // namespace fumorant2
