#pragma once
// Questions the simulation setup asks of the graph. Relay chains are seen through.

#include "fumorant2/nodes/node_ground.h"
#include "graph/node.h"

namespace fumorant2 {

// `node` as a T when it is one, else null.
template <typename T>
T* typed_node(graph::Node* node) {
    return node->info->type == graph::type_id_of<T> ? static_cast<T*>(node) : nullptr;
}
template <typename T>
const T* typed_node(const graph::Node* node) {
    return node->info->type == graph::type_id_of<T> ? static_cast<const T*>(node) : nullptr;
}

// The Ground node feeding `node` (or `node` itself), depth first in pin and link order.
// A node that is disabled or off is a wall, even in front of an enabled Ground node.
nodes::Node_Ground* find_upstream_ground_node(graph::Node* node);

// Whether a link joins any pin of `a` to a pin of `b`.
bool nodes_are_linked(const graph::Node* a, const graph::Node* b);

// Whether the node's "Emitters" input leads to a Particles Emitter node. False for a node
// without that input.
bool has_particle_emitter_input(const graph::Node* node);

}  // namespace fumorant2
