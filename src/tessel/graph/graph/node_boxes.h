#pragma once
// Node boxes: a rounded box per node with its header (icon, label, toggle) and its pin
// rows, drawn in z order, dimmed when the node is off or disabled, raised on a press; and
// the export progress bars over exporting nodes.

#include <span>
#include <string_view>
#include <vector>

#include "tessel/graph/graph/graph_editor.h"

namespace tessel_graph_graph {

// The graph's nodes by ascending z_index: the last raised is drawn last, on top.
std::vector<graph::Node*> nodes_in_drawing_order(const graph::Context* graph);

// Each box is an item of the selection. Returns the id of the hovered node's box, 0 for none.
uint64_t draw_node_boxes(tessel::Context* ctx, Graph_Editor_State* state, std::span<graph::Node* const> drawing_order,
                         std::string_view search_text);

void draw_export_progress(tessel::Context* ctx, const Graph_Editor_State* state,
                          std::span<graph::Node* const> drawing_order);

}  // namespace tessel_graph_graph
