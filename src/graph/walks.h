#pragma once
// The questions the rest of the program asks a graph: which node has this id, which is
// the one node of a type, which nodes of a type there are, which nodes a node is wired to.
// Every walk goes through the context's nodes in order and descends into the graph nested
// in a subgraph node at that point. A graph nested in itself (only a damaged file makes
// one) is not entered again.
//
// The walks for a type see enabled nodes only (`node_enabled`); a skipped subgraph node
// takes its nested graph with it, except where a walk says otherwise.

#include <cstdint>
#include <functional>
#include <vector>

#include "graph/node.h"

namespace graph {

enum class Search_Direction : int64_t { Upstream = 1, Downstream = 2 };

// Found whatever its state; nullptr when no node has the id.
Node* find_node_by_id(Context* ctx, uint64_t id);

// The one enabled node of the type in the graph; nullptr for none or several. A nested
// graph holding several counts as holding none.
Node* find_unique_node_of_type(Context* ctx, Type_Id type);
template <binser::Named_Record T>
T* find_unique_node_of_type(Context* ctx) {
    return static_cast<T*>(find_unique_node_of_type(ctx, type_id_of<T>));
}

// Appends the enabled nodes of the type in graph order; nested graphs are walked whatever
// the state of their subgraph node, before it.
void get_all_nodes_of_type(Context* ctx, Type_Id type, std::vector<Node*>* out);
template <binser::Named_Record T>
void get_all_nodes_of_type(Context* ctx, std::vector<T*>* out) {
    std::vector<Node*> nodes;
    get_all_nodes_of_type(ctx, type_id_of<T>, &nodes);
    for (Node* node : nodes) out->push_back(static_cast<T*>(node));
}

// Appends every node whatever its state, each subgraph node followed by its nested nodes.
void get_all_nodes(Context* ctx, std::vector<Node*>* out);

// Appends the node and every node reachable from it through links (inputs for Upstream,
// outputs for Downstream), depth first in pre-order, each once and skipping nodes already
// in `out`. Without `include_disabled` a node that is not enabled is neither listed nor
// walked through.
void get_all_connected_graph_nodes_no_duplicate(Node* node, Search_Direction direction, std::vector<Node*>* out,
                                                bool include_disabled);

// Whether the output pin feeds the node: it is the real source of one of the node's
// inputs, or feeds the node behind one of them. Each node is looked at once.
bool pin_feeds_node(const Pin* pin, const Node* node);

// Replaces the value of every key of every lane of the parameter's automation by f of it.
// Does nothing when the parameter has no automation.
void map_parameter_automation_values(Node* node, int64_t id,
                                     const std::function<double(Node* node, int64_t id, double value)>& f);

}  // namespace graph
