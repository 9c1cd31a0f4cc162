/*
 * Records automation keys after a viewport edit, at the project's current time. While a
 * manipulator is engaged, the active node's parameters that the manipulator mode covers are keyed.
 * Otherwise the given camera's exposed position, yaw, pitch and roll are keyed.
 */
#include "fumorant2/ui/viewport_auto_key.h"

#include <array>
#include <string_view>
#include <vector>

#include "fumorant2/ui/camera_actions.h"
#include "graph/parameter.h"
#include "graph/registry.h"
#include "graph/walks.h"
#include "tessel/graph/timeline/keying.h"

namespace fumorant2 {

namespace {

// What each manipulator mode (position, rotation, size) edits, by parameter-name fragment.
const std::array<std::vector<std::string_view>, 3> manipulated_names = {{
    {"position"},
    {"rotation"},
    {"width", "height", "radius"},
}};

void record_manipulated_keys(Ui_Project* project, int64_t mode) {
    // The mode indexes manipulated_names: 0 is position, 1 is rotation, 2 is size. A mode outside
    // 0..2 or a missing graph records nothing.
    if (project->graph == nullptr || mode < 0 || mode >= int64_t(manipulated_names.size())) return;
    graph::Node* node = graph::find_node_by_id(project->graph, project->graph->active_node_id);
    if (node == nullptr) return;
    for (int64_t i = 0; i < node->info->parameter_count; ++i) {
        const graph::Parameter_Info* info = node->info->registry->get_parameter_info(node->info, i);
        if (info == nullptr) continue;
        // Matching is by substring. With mode 2, every parameter whose name contains "width",
        // "height" or "radius" is keyed, and a name holding two of these fragments is keyed twice.
        for (std::string_view text : manipulated_names[size_t(mode)])
            if (info->name.find(text) != std::string_view::npos) tessel_graph_timeline::autokey_parameter(node, i, project->time);
    }
}

void record_camera_keys(Ui_Project* project, nodes::Node_Camera* camera) {
    run_camera_update(camera);
    for (std::string_view name : {"exposed.position", "exposed.yaw", "exposed.pitch", "exposed.roll"}) {
        const auto it = camera->info->parameter_name_map.find(name);
        // Names missing from this camera type's map are skipped silently.
        if (it != camera->info->parameter_name_map.end()) tessel_graph_timeline::autokey_parameter(camera, it->second, project->time);
    }
}

}  // namespace

void record_viewport_keys(Main_Ui* ui, nodes::Node_Camera* camera) {
    if (ui->manipulator_engaged) record_manipulated_keys(ui->project, ui->manipulator_mode);
    else if (camera != nullptr) record_camera_keys(ui->project, camera);
}

}  // namespace fumorant2
