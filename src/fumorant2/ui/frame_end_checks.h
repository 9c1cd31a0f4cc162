#pragma once
// The last steps of the main frame: every node's parameters back inside their bounds, and
// looping switched off on a Simulation node whose scene looping cannot handle, with a
// warning that names the reason.

#include <string_view>

#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"

namespace graph {
struct Context;
}
namespace nodes {
struct Node_Simulation;
}

namespace fumorant2 {

// The first reason looping cannot be used with the node in the graph; empty when none.
std::string_view looping_block_reason(graph::Context* graph, nodes::Node_Simulation* simulation);

void ui_frame_end_checks(tessel::Context* ctx, Main_Ui* ui);

}  // namespace fumorant2
