/*
 * Clears every GPU burst flag so emitters fire their bursts again. It resets particle shapes only
 * when the root graph holds exactly one Simulation node.
 */
#include "fumorant2/setup/particle_reset.h"

#include <algorithm>

#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/setup/update_particle_shapes.h"

namespace fumorant2 {

void reset_particle_state(fumorant_simulator::Context& sim, graph::Context& root) {
    std::vector<bool>& bursts = sim.gpu_particles_ctx.burst_status;
    std::fill(bursts.begin(), bursts.end(), false);
    const auto simulations = std::count_if(root.nodes.begin(), root.nodes.end(), [](const graph::Node* node) {
        return node->info->type == graph::type_id_of<nodes::Node_Simulation>;
    });
    if (simulations == 1) reset_particle_shapes(root, sim);
}

}  // namespace fumorant2
