#include "fumorant2/nodes/registry.h"

#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_shape_blend.h"
#include "fumorant2/nodes/node_shape_burst.h"
#include "fumorant2/nodes/node_shape_modifier.h"
#include "fumorant2/nodes/node_shape_noise.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/nodes/node_shape_transform.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_volume.h"
#include "runtime/log.h"

namespace nodes {

template <binser::Named_Record T>
static void add(graph::Registry& registry, graph::Node_Info& info) {
    const graph::Registration r = graph::registry_add_node<T>(registry, &info);
    if (!r.ok) runtime::fatal_stop(r.message);
}

void register_all_node_types(graph::Registry& registry) {
    // One line per type, in the program's fixed registration order; a new type goes into its
    // place in that order.
    add<Node_Simulation>(registry, simulation_node_info);
    add<Node_Volume>(registry, volume_node_info);
    add<Node_Emitter>(registry, emitter_node_info);
    add<Node_Shape_Primitive>(registry, shape_primitive_node_info);
    add<Node_Shape_Burst>(registry, shape_burst_node_info);
    add<Node_Shape_Noise>(registry, shape_noise_node_info);
    add<Node_Shape_Blend>(registry, shape_blend_node_info);
    add<Node_Shape_Modifier>(registry, shape_modifier_node_info);
    add<Node_Shape_Transform>(registry, shape_transform_node_info);
    add<Node_Collider>(registry, collider_node_info);

    graph::check_registry_for_bad_parameter_names(registry);
}

}  // namespace nodes
