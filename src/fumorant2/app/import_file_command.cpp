/*
 * Turns a chosen file into a new graph node. The dialog's filters list every importable extension
 * from the node registry, the graph creates the node, and import_file_to_node hands it the path
 * according to its node type.
 */
#include "fumorant2/app/import_file_command.h"

#include <optional>
#include <string>

#include "fumorant2/app/app.h"
#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/project/project.h"
#include "graph/graph.h"
#include "graph/registry.h"
#include "tessel/shortcuts.h"
#include "vfsys/dialog_provider.h"

namespace fumorant2 {

void import_file_to_node(graph::Node* node, std::string_view path) {
    // Types are compared by id; any type other than Import and Camera keeps its fields unchanged.
    if (node->info->type == graph::type_id_of<nodes::Node_Import>) {
        // The simulation setup sees the new name and imports the file.
        graph::node_as<nodes::Node_Import>(node)->filename = std::string(path);
    } else if (node->info->type == graph::type_id_of<nodes::Node_Camera>) {
        graph::node_as<nodes::Node_Camera>(node)->backplate_filename = std::string(path);
    }
}

void import_file_with_dialog(App& app) {
    if (current_project == nullptr || current_project->graph == nullptr) return;
    const vfsys::File_Filter filters[] = {{"Asset", graph::get_all_importable_file_extensions(app.node_registry)}};
    const std::optional<std::string> path =
        vfsys::dialog_open_file(&app.services.vfsys, "Select File To Import", "", "", filters);
    if (!path) return;
    const auto load = [](graph::Node* node, std::string_view file, void*) { import_file_to_node(node, file); };
    // A null node means no node type imports the file, and nothing more happens.
    if (graph::import_file_as_new_node(current_project->graph, *path, load, nullptr) == nullptr) return;
    if (app.platform_state != nullptr) tessel::perform_shortcut(app.platform_state->ctx, "center-graph-on-selection");
}

}  // namespace fumorant2
