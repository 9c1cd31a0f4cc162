#pragma once
// The graph's error list, as the viewport notice and the graph panel show it. First what
// the graph lacks before it can simulate, one text per missing piece in a fixed order;
// the per-frame render simulates only without any. Then what the simulation found with
// particular nodes (an emitter past the limit, shapes nested too deep): the graph still
// simulates, without what the text names. The simulation setup sets those every frame it
// runs, so they come and go with their causes.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graph/graph.h"

namespace nodes {

struct Graph_Error {
    std::string_view text;
    const graph::Node* node = nullptr;  // the node the text is about; nullptr for a missing piece
};

// The list: the missing pieces (with `fix`, the texts that say what to do), then, when
// nothing is missing, the problems of the nodes in graph order. A missing piece's text is
// a constant; a node's lives until the next simulation setup or until the node goes.
std::vector<Graph_Error> get_all_graph_errors(graph::Context* ctx, bool fix);

// Whether the list names a missing piece, which keeps the graph from simulating.
bool graph_lacks_pieces(std::span<const Graph_Error> errors);

// A problem the simulation setup found with one node.
struct Node_Problem {
    graph::Node* node = nullptr;
    std::string text;
};

// Gives every node of the graph (nested graphs included) the problems listed for it and
// takes them from the others; a problem its node did not have already is logged once.
void set_node_errors(graph::Context* ctx, std::span<const Node_Problem> problems);

}  // namespace nodes
