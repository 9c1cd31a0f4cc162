#pragma once
// The outliner beside the canvas: every node of the graph as a collapsible row, opened
// to list the nodes that feed it, recursively, so it reads from the consumers down to
// their sources. A dot at the row's end mirrors and edits the editor's selection; a
// right click offers deleting the node and selecting what it feeds or what feeds it.

#include <string_view>

#include "tessel/graph/graph/graph_editor.h"

namespace tessel_graph_graph {

// One row and, when open, its sources one level deeper (a source once per consumer, the
// search applied to the top level only). A row whose label does not match the search is
// not drawn, nor its sources. Returns the node whose "Delete Node" was chosen, in this row
// or below it, for the caller to remove once the rows are drawn; nullptr otherwise.
graph::Node* graph_tree_node(tessel::Context* ctx, Graph_Editor_State* state, graph::Node* node, int32_t depth,
                             std::string_view search_text);

// The outliner in `rect`: a row per node in the graph's order, which dragging a row
// changes. A deleted node also leaves the selection and the drag set at once.
void graph_tree(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph, tessel::Rect rect,
                std::string_view search_text);

}  // namespace tessel_graph_graph
