#include "fumorant2/nodes/registry.h"

#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_shading.h"
#include "fumorant2/nodes/node_simulation.h"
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
    add<Node_Shading>(registry, shading_node_info);
    add<Node_Scene>(registry, scene_node_info);

    graph::check_registry_for_bad_parameter_names(registry);
}

}  // namespace nodes
