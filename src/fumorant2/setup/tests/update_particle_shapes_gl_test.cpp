// A step of the particle-shape nodes of a graph, through the GPU's collision feedback.

#include "fumorant2/setup/update_particle_shapes.h"

#include <gtest/gtest.h>

#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/setup/cpu_particles.h"
#include "fumorant2/simulator/program_build.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "gl_debug/gl_debug.h"
#include "testsupport/gl_context.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;

// Builds a GL context with only the particle-collision program compiled, three storage buffers and
// two particle-shape nodes beside a Simulation node, then tears the GPU objects down.
class UpdateParticleShapes : public testsupport::Gl_Test {
protected:
    void SetUp() override {
        testsupport::Gl_Test::SetUp();
        // Gl_Test's SetUp can skip (no GL) or fail; returning early avoids any GL call without a
        // context.
        if (IsSkipped() || HasFatalFailure()) return;
        gl_debug::enable();
        auto t = fs::Program_Type::Shapes_Particles_Collisions_2;
        // Only this one program gets its default row before compiling.
        gpu.programs[size_t(t)] = fs::program_from_row(fs::default_programs[size_t(t)]);
        ASSERT_TRUE(fs::compile_programs(gpu, false));
        fs::Simulation_Context& s = gpu.sim_ctx;
        for (uint32_t* b : {&s.ssbo_particles, &s.ssbo_particles_feedback, &s.ssbo_distance_fields_collider})
            *b = *fs::create_ssbo(65536);
        // Marks the frame as one that steps, which do_update_particles needs before it moves
        // particles.
        s.should_step = true;
        s.steps = 1;
        s.num_voxels = {32, 32, 32};
        s.voxel_size = 0.1f;
        // With 32 voxels of 0.1, x and y are centred at 1.6 units and z starts at 0, so a shape at
        // height 1 sits at voxel 10, inside the grid.
        s.zero_position_in_units = {1.6f, 1.6f, 0};
        sim->timestep = 60;
        for (auto* n : {a, b}) {
            n->shape_active = n->emission = true;
            n->spawn_type = fs::Particles_Spawn_Type::Single_Burst;
            n->life_range = {10, 10};
            n->size_range = {0.1, 0.1};
            n->transform.position = {0, 0, 1};
            reset_cpu_particles(*n);
        }
        // The two bursts total 1024 + 76 = 1100 particles, the uniform count the test expects.
        a->burst_size = 1024;
        b->burst_size = 76;
    }
    void TearDown() override {
        fs::Simulation_Context& s = gpu.sim_ctx;
        // Only nonzero buffers are deleted, since an early return in SetUp may have left them
        // unmade.
        for (uint32_t* b : {&s.ssbo_particles, &s.ssbo_particles_feedback, &s.ssbo_distance_fields_collider})
            if (*b != 0) fs::delete_ssbo(*b);
        fs::release_programs(gpu);
    }
    test_nodes::Project project;
    nodes::Node_Simulation* sim = project.add<nodes::Node_Simulation>();
    nodes::Node_Shape_Particles* a = project.add<nodes::Node_Shape_Particles>();
    nodes::Node_Shape_Particles* b = project.add<nodes::Node_Shape_Particles>();
    fs::Context gpu{};
};

TEST_F(UpdateParticleShapes, TwoNodesPastTheNodeLimitAllGetFeedback) {
    do_update_particles(*project.ctx, gpu);
    ASSERT_EQ(gpu.sim_ctx.uniforms_particles.size(), 1100u);
    // The first node's 1024 particles come first, so the second one's begin at 1024.
    EXPECT_EQ(b->particle_offset, 1024);
    // Without colliders the feedback brings back each particle's own place.
    const nodes::Particle_CPU& last = b->simulation_particles.back();
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(last.feedback_position[size_t(axis)], last.position[size_t(axis)], 1e-5f);
    EXPECT_FALSE(last.feedback_collision);

    // The reset empties the nodes' CPU particles and the uniforms alike.
    reset_particle_shapes(*project.ctx, gpu);
    EXPECT_TRUE(a->simulation_particles.empty());
    EXPECT_TRUE(gpu.sim_ctx.uniforms_particles.empty());
}

}  // namespace
}  // namespace fumorant2
