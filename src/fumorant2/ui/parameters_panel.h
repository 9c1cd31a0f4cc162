#pragma once
// The parameters panel: the active node's parameters in the docked panel, and the node
// parameter windows that the graph editor's "edit-parameters" opens.

#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"
#include "tessel/graph/parameters/parameters.h"
#include "tessel/panel_tree.h"

namespace fumorant2 {

// What the parameter widgets may reach this frame, from the main window's state.
tessel_graph_parameters::Parameters_Host parameters_host(Main_Ui* ui);

// The docked panel "parameters": the root graph's active node; empty without one.
void ui_parameters_section(tessel::Context* ctx, Main_Ui* ui, tessel_panel_tree::Tree* tree);

// A window per node of the root graph that something opened ("%s###parameters:%v"), each
// showing that node's parameters.
void ui_node_parameter_windows(tessel::Context* ctx, Main_Ui* ui);

}  // namespace fumorant2
