#pragma once
// The graph panel: the docked header over the node-graph editor, which draws the
// project's root graph. It tells the editor which camera and Render node are the current
// ones and carries out what the editor asks for: exports, files dropped on nodes, and the
// current camera or Render node.

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"
#include "tessel/graph/graph/graph_editor.h"
#include "tessel/panel_tree.h"

namespace fumorant2 {

// The camera the view looks through and the project's current Render node (the last
// Render node when none is chosen; nullptr when there is none).
std::unordered_map<graph::Type_Id, graph::Node*> current_graph_nodes(const Ui_Project& project);

// Carries out the editor's request. A file import takes the last of `dropped_files`.
void apply_graph_editor_result(Main_Ui* ui, const tessel_graph_graph::Graph_Editor_Result& result,
                               std::span<const std::string> dropped_files);

// Draws new values for every randomized parameter of the root graph's nodes.
void randomize_graph_parameters(graph::Context* root);

// A file dropped on a node: a Camera takes it as its backplate, an Import node as its mesh
// (read again at once); other nodes ignore it.
void ui_graph_import_file_to_node(Main_Ui* ui, graph::Node* node, std::string_view path);

// Shows the image at `path` behind the camera from its first frame on, and remembers its
// folder for the next backplate dialog.
void load_camera_node_backplate(Main_Ui* ui, nodes::Node_Camera* camera, std::string_view path);

// Takes the panel's leaf of `tree`, or the next cell when `tree` is null (fullscreen).
void ui_graph_panel(tessel::Context* ctx, Main_Ui* ui, tessel_panel_tree::Tree* tree);

}  // namespace fumorant2
