#include "fumorant2/setup/previous_transforms.h"

#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/nodes/node_shape_transform.h"
#include "fumorant2/nodes/node_simulation.h"

namespace fumorant2 {

namespace {

template <typename T>
bool shift_one(graph::Node* node) {
    if (node->info->type != graph::type_id_of<T>) return false;
    auto* typed = graph::node_as<T>(node);
    typed->previous_transform = typed->transform;
    return true;
}

bool shift_primitive(graph::Node* node) {
    if (node->info->type != graph::type_id_of<nodes::Node_Shape_Primitive>) return false;
    auto* primitive = graph::node_as<nodes::Node_Shape_Primitive>(node);
    primitive->penultimate_transform = primitive->previous_transform;
    primitive->previous_transform = primitive->transform;
    primitive->previous_radius = primitive->sphere_radius;
    return true;
}

}  // namespace

void store_previous_transforms(graph::Context& root) {
    for (graph::Node* node : root.nodes) {
        shift_one<nodes::Node_Emitter>(node) || shift_one<nodes::Node_Shape_Transform>(node) ||
            shift_one<nodes::Node_Collider>(node) || shift_one<nodes::Node_Simulation>(node) || shift_primitive(node);
    }
}

}  // namespace fumorant2
