#pragma once
// The graph panel: the docked header over the node-graph editor, which draws the
// project's root graph. It tells the editor which camera and Render node are the current
// ones and makes a node current when the editor asks.

#include <unordered_map>

#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"
#include "tessel/graph/graph/graph_editor.h"
#include "tessel/panel_tree.h"

namespace fumorant2 {

// The camera the view looks through and the project's current Render node (the last
// Render node when none is chosen; nullptr when there is none).
std::unordered_map<graph::Type_Id, graph::Node*> current_graph_nodes(const Ui_Project& project);

// Carries out the editor's request to make a camera or Render node current; other
// requests are left to the panels that act on them.
void apply_graph_editor_result(Ui_Project* project, const tessel_graph_graph::Graph_Editor_Result& result);

// Takes the panel's leaf of `tree`, or the next cell when `tree` is null (fullscreen).
void ui_graph_panel(tessel::Context* ctx, Main_Ui* ui, tessel_panel_tree::Tree* tree);

}  // namespace fumorant2
