#pragma once
// The parameters panel: a header with search, a "timeline parameters only" filter, the
// "more" menu and fullscreen; the tabs Node Details, Favorites, Timeline and Randomized;
// and the node parameter windows that the graph editor's "edit-parameters" opens.

#include <span>
#include <string>
#include <vector>

#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"
#include "tessel/graph/parameters/parameters.h"
#include "tessel/panel_tree.h"

namespace fumorant2 {

// What the parameter widgets may reach this frame, from the main window's state: one
// builder for the panel and the node windows.
tessel_graph_parameters::Parameters_Host parameters_host(Main_Ui* ui);

// The docked panel "parameters".
void ui_parameters_section(tessel::Context* ctx, Main_Ui* ui, tessel_panel_tree::Tree* tree);

// A window per node of the root graph that something opened ("%s###parameters:%v"), each
// showing that node's parameters.
void ui_node_parameter_windows(tessel::Context* ctx, Main_Ui* ui);

// "Reset Node" / "Reset Tab" and their randomizing twins: the node's parameters of those
// indices (all of them), or of those names (unknown names skipped).
std::vector<int64_t> all_parameter_ids(const graph::Node* node);
std::vector<int64_t> parameter_ids_by_name(const graph::Node* node, std::span<const std::string> names);
void reset_node_parameters(graph::Node* node, std::span<const int64_t> ids);
void randomize_node_parameters(graph::Node* node, std::span<const int64_t> ids);

}  // namespace fumorant2
