#include "fumorant2/setup/particle_reset.h"

#include <gtest/gtest.h>

#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/nodes/tests/node_project.h"

namespace fumorant2 {
namespace {

TEST(ParticleReset, ClearsShapesOnlyUnderOneSimulation) {
    for (int simulations : {0, 1, 2}) {
        test_nodes::Project project;
        for (int i = 0; i < simulations; ++i) project.add<nodes::Node_Simulation>();
        auto* shape = project.add<nodes::Node_Shape_Particles>();
        shape->particles_emission_accumulation = 0.5f;
        shape->time_before_next_burst = 2;
        shape->simulation_particles.resize(3);
        fumorant_simulator::Simulation_Context ctx{};
        ctx.uniforms_particles.resize(3);
        reset_particle_state(ctx, *project.ctx);
        const bool reset = simulations == 1;
        EXPECT_EQ(shape->has_bursted, reset) << simulations;
        EXPECT_EQ(shape->particles_emission_accumulation, reset ? 0 : 0.5f) << simulations;
        EXPECT_EQ(shape->time_before_next_burst, reset ? 0 : 2) << simulations;
        EXPECT_EQ(shape->simulation_particles.size(), reset ? 0u : 3u) << simulations;
        EXPECT_EQ(ctx.uniforms_particles.size(), reset ? 0u : 3u) << simulations;
    }
}

}  // namespace
}  // namespace fumorant2
