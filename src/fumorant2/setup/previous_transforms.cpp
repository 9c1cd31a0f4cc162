/*
 * Shifts the transform history of each root-graph node by one frame. Emitters, shape transforms,
 * colliders and simulations keep one previous transform. Primitives and particle emitters keep
 * two, and primitives also keep their last sphere radius.
 */
#include "fumorant2/setup/previous_transforms.h"

#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/nodes/node_shape_transform.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/setup/graph_queries.h"

namespace fumorant2 {

namespace {

template <typename T>
bool shift_one(graph::Node* node) {
    auto* typed = typed_node<T>(node);
    if (!typed) return false;
    typed->previous_transform = typed->transform;
    return true;
}

// The types that keep two frames of history.
template <typename T>
bool shift_two(graph::Node* node) {
    auto* typed = typed_node<T>(node);
    if (!typed) return false;
    // The older slot is filled first; the reverse order would copy the current transform into
    // both.
    typed->penultimate_transform = typed->previous_transform;
    typed->previous_transform = typed->transform;
    return true;
}

bool shift_primitive(graph::Node* node) {
    if (!shift_two<nodes::Node_Shape_Primitive>(node)) return false;
    auto* primitive = graph::node_as<nodes::Node_Shape_Primitive>(node);
    primitive->previous_radius = primitive->sphere_radius;
    return true;
}

}  // namespace

void store_previous_transforms(graph::Context& root) {
    for (graph::Node* node : root.nodes) {
        // The || chain stops at the first shift that succeeds, so each node is shifted at most
        // once per call.
        shift_one<nodes::Node_Emitter>(node) || shift_one<nodes::Node_Shape_Transform>(node) ||
            shift_one<nodes::Node_Collider>(node) || shift_one<nodes::Node_Simulation>(node) || shift_primitive(node) ||
            shift_two<nodes::Node_Particles_Emitter>(node);
    }
}

}  // namespace fumorant2
