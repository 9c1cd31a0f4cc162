/*
 * Tests reset_particle_state, which clears emission state on the particle shape nodes, and the
 * simulator's particle uniforms, only when the graph holds exactly one simulation node. The GPU
 * burst flags are cleared whatever the graph holds.
 */
#include "fumorant2/setup/particle_reset.h"

#include <gtest/gtest.h>

#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/nodes/tests/node_project.h"

namespace fumorant2 {
namespace {

TEST(ParticleReset, ClearsBurstsAndShapesOnlyUnderOneSimulation) {
    // Zero, one and two simulation nodes are tried; only the case with one should reset.
    for (int simulations : {0, 1, 2}) {
        test_nodes::Project project;
        for (int i = 0; i < simulations; ++i) project.add<nodes::Node_Simulation>();
        auto* shape = project.add<nodes::Node_Shape_Particles>();
        shape->particles_emission_accumulation = 0.5f;
        shape->time_before_next_burst = 2;
        shape->simulation_particles.resize(3);
        fumorant_simulator::Context gpu{};
        auto& ctx = gpu.sim_ctx;
        ctx.uniforms_particles.resize(3);
        gpu.gpu_particles_ctx.burst_status = {true, false, true};
        // Before the call the shape holds 0.5 accumulated emission, a burst due in 2 and three
        // particles, and the context holds three uniforms and two set burst flags.
        reset_particle_state(gpu, *project.ctx);
        const bool reset = simulations == 1;
        // A reset also sets has_bursted, which is otherwise left false.
        EXPECT_EQ(shape->has_bursted, reset) << simulations;
        EXPECT_EQ(shape->particles_emission_accumulation, reset ? 0 : 0.5f) << simulations;
        EXPECT_EQ(shape->time_before_next_burst, reset ? 0 : 2) << simulations;
        EXPECT_EQ(shape->simulation_particles.size(), reset ? 0u : 3u) << simulations;
        EXPECT_EQ(ctx.uniforms_particles.size(), reset ? 0u : 3u) << simulations;
        // The GPU emitters belong to the frame's simulation, whatever the root holds.
        EXPECT_EQ(gpu.gpu_particles_ctx.burst_status, (std::vector<bool>{false, false, false})) << simulations;
    }
}

}  // namespace
}  // namespace fumorant2
