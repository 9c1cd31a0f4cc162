/*
 * Checks, with no GPU, that do_update_particles on a stepping frame whose Simulation node has a
 * zero timestep leaves a single-burst shape with no simulated particles and uploads no particle
 * uniforms.
 */
#include "fumorant2/setup/update_particle_shapes.h"

#include <gtest/gtest.h>

#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/setup/cpu_particles.h"

namespace fumorant2 {
namespace {

TEST(UpdateParticleShapesStep, ZeroTimestepMovesNothing) {
    test_nodes::Project project;
    project.add<nodes::Node_Simulation>()->timestep = 0;
    auto* shape = project.add<nodes::Node_Shape_Particles>();
    shape->shape_active = shape->emission = true;
    shape->spawn_type = fumorant_simulator::Particles_Spawn_Type::Single_Burst;
    shape->burst_size = 10;
    reset_cpu_particles(*shape);
    fumorant_simulator::Context gpu{};
    // should_step with steps at 1 marks a frame that steps, so the zero timestep is what keeps the
    // burst from being simulated.
    gpu.sim_ctx.should_step = true;
    gpu.sim_ctx.steps = 1;
    do_update_particles(*project.ctx, gpu);
    EXPECT_TRUE(shape->simulation_particles.empty());
    EXPECT_TRUE(gpu.sim_ctx.uniforms_particles.empty());
}

}  // namespace
}  // namespace fumorant2
