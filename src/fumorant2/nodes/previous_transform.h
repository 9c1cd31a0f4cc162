#pragma once
// The one-step look-back of a node whose position or rotation is animated: the transform
// one simulation step before t, from which a moving shape or collider gets its velocity.

#include "fumorant2/nodes/transform.h"
#include "fumorant2/nodes/transform_control.h"
#include "graph/node.h"

namespace nodes {

// `update` recomputes `*transform` from the node's parameters. While the node feeds an
// enabled Simulation node with a positive, finite timestep and its "position" or
// "rotation" is driven by automation or a pin, the driven parts of `*previous` become
// 2·T(t) − T(t + step), unwrapped; the parameters and `*transform` end at their values for t.
void update_previous_transform(graph::Node* node, double t, void (*update)(graph::Node*),
                               const Node_Transform* transform, Node_Transform* previous);

// Usable as the update_from_time slot of a node type T with `transform` and
// `previous_transform` whose update slot is `update_transform_control<T>`.
template <binser::Named_Record T>
void update_previous_transform_from_time(graph::Node* node, double t) {
    T* record = graph::node_as<T>(node);
    update_previous_transform(node, t, update_transform_control<T>, &record->transform, &record->previous_transform);
}

}  // namespace nodes
