#include "fumorant2/setup/particle_reset.h"

#include <algorithm>

#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/nodes/node_simulation.h"

namespace fumorant2 {

void reset_particle_state(fumorant_simulator::Simulation_Context& ctx, graph::Context& root) {
    const auto simulations = std::count_if(root.nodes.begin(), root.nodes.end(), [](const graph::Node* node) {
        return node->info->type == graph::type_id_of<nodes::Node_Simulation>;
    });
    if (simulations != 1) return;
    for (graph::Node* node : root.nodes) {
        if (node->info->type != graph::type_id_of<nodes::Node_Shape_Particles>) continue;
        auto* shape = graph::node_as<nodes::Node_Shape_Particles>(node);
        shape->has_bursted = true;
        shape->particles_emission_accumulation = 0;
        shape->time_before_next_burst = 0;
        shape->simulation_particles.clear();
    }
    ctx.uniforms_particles.clear();
}

}  // namespace fumorant2
