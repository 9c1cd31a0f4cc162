/*
 * Advances the CPU particles of the root graph's particle-shape nodes by one simulation step,
 * turns them into the GPU shape list kept in the simulation context, and feeds the GPU collision
 * result back into the nodes. do_update_particles is the per-step entry and reads the context's
 * step flag, time, grid size, voxel size and zero position. reset_particle_shapes undoes it by
 * resetting every node and emptying the GPU list.
 */
#include "fumorant2/setup/update_particle_shapes.h"

#include <vector>

#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/setup/cpu_particles.h"
#include "fumorant2/setup/graph_queries.h"
#include "fumorant2/setup/particle_shapes_gpu.h"
#include "fumorant2/simulator/particle_shape_collisions.h"
#include "fumorant2/simulator/profile_block.h"

namespace fumorant2 {

namespace {

// Only the nodes listed directly in the root context are scanned, in their listed order; nodes of
// other types are skipped.
std::vector<nodes::Node_Shape_Particles*> particle_shapes(graph::Context& root) {
    std::vector<nodes::Node_Shape_Particles*> shapes;
    for (graph::Node* node : root.nodes)
        if (auto* shape = typed_node<nodes::Node_Shape_Particles>(node)) shapes.push_back(shape);
    return shapes;
}

// Returns nullptr both when there is no Simulation node and as soon as a second one is found, so
// an ambiguous graph never steps.
const nodes::Node_Simulation* only_simulation_node(graph::Context& root) {
    const nodes::Node_Simulation* found = nullptr;
    for (graph::Node* node : root.nodes) {
        const auto* sim = typed_node<nodes::Node_Simulation>(node);
        if (!sim) continue;
        if (found) return nullptr;
        found = sim;
    }
    return found;
}

}  // namespace

void do_update_particles(graph::Context& root, fumorant_simulator::Context& sim) {
    fumorant_simulator::Simulation_Context& s = sim.sim_ctx;
    const nodes::Node_Simulation* simulation = only_simulation_node(root);
    // A timestep of 0 would make every particle's step infinite.
    if (!s.should_step || simulation == nullptr || simulation->timestep == 0) return;
    std::vector<nodes::Node_Shape_Particles*> shapes = particle_shapes(root);
    // A graph without particle shapes has no step to time.
    if (shapes.empty()) return;
    fumorant_simulator::Profile_Block scope("Sim: Update Particles");
    Cpu_Particle_Step step;
    // dt is the reciprocal of the node's timestep: a timestep of 24 gives about 0.0417.
    step.dt = float(1.0 / simulation->timestep);
    step.simulation_time = s.simulation_time;
    step.steps = s.steps;
    // Grid bounds in scene units: 100 voxels of 0.1 with a zero position of 5 on an axis span -5
    // to 5 on that axis.
    for (size_t a = 0; a < 3; ++a) {
        step.grid_min[a] = -s.zero_position_in_units[a];
        step.grid_max[a] = float(s.num_voxels[a]) * s.voxel_size - s.zero_position_in_units[a];
    }
    bool any = false;
    // The |= does not short-circuit, so every node steps even after one has already reported a
    // change.
    for (nodes::Node_Shape_Particles* n : shapes) any |= step_cpu_particles(*n, step);
    // When no node reported a change, the GPU list and the collision pass are skipped and the
    // previous list stays in the context.
    if (!any) return;
    Particle_Grid_Frame frame{s.zero_position_in_units, s.voxel_size};
    s.uniforms_particles = particle_shapes_gpu_list(shapes, frame);
    // Collision feedback is optional; without it the nodes keep what their CPU step produced.
    if (auto feedback = fumorant_simulator::run_particle_shape_collisions(sim))
        apply_particle_feedback(shapes, *feedback, frame);
}

void reset_particle_shapes(graph::Context& root, fumorant_simulator::Context& sim) {
    for (nodes::Node_Shape_Particles* n : particle_shapes(root)) reset_cpu_particles(*n);
    sim.sim_ctx.uniforms_particles.clear();
}

}  // namespace fumorant2
