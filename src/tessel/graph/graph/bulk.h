#pragma once
// Operations on many items at once: deleting the selection, growing it along links,
// aligning nodes on a common edge, and the depths auto-arrange makes columns of.

#include <cstdint>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "graph/walks.h"
#include "tessel/graph/graph/graph_editor.h"

namespace tessel_graph_graph {

FUMO_ENUM(Align_Mode, int32_t, Top, Right, Bottom, Left)

// The selected items of one kind, in the graph's order.
std::vector<graph::Node*> get_selected_nodes(const Graph_Editor_State* state);
std::vector<graph::Group*> get_selected_groups(const Graph_Editor_State* state);
std::vector<graph::Note*> get_selected_notes(const Graph_Editor_State* state);

// Deletes every selected node, group and note of the edited graph (listeners hear of each
// node first) and empties the selection.
void delete_selected(Graph_Editor_State* state);

// Takes the node out of the graph's `nodes` (listeners hear of it first) and frees it; a
// node that is not in them is left alone.
void remove_node(graph::Context* graph, graph::Node* node);

// Adds to the selection every node reached from `node` (nullptr: from each selected node)
// through its inputs (Upstream) or outputs (Downstream), off and disabled ones included.
void select_connected(Graph_Editor_State* state, graph::Search_Direction direction, graph::Node* node);

// Lines the nodes up on the outermost edge of the chosen side; the edge is bounded by
// ±1,000,000 graph units and never NaN.
void align_nodes(const Graph_Editor_State* state, std::span<graph::Node* const> nodes, Align_Mode mode);

// Whether a link joins two of the nodes.
bool are_any_nodes_directly_linked(std::span<graph::Node* const> nodes);

// Raises the node's depth to `depth`, and the depths of the nodes of `set` upstream of it
// to their distance from it. Each node is walked on only when its depth grew and stays
// below the node count, so a cycle ends and diamonds cost linear time.
void set_depth(const std::unordered_set<graph::Node*>& set, std::unordered_map<graph::Node*, int64_t>* depths,
               graph::Node* node, int64_t depth);

}  // namespace tessel_graph_graph
