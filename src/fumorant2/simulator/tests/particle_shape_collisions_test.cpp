// The particle-shape collision pass with more particles than one node may hold.

#include "fumorant2/simulator/particle_shape_collisions.h"

#include <gtest/gtest.h>

#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"

namespace fumorant_simulator {
namespace {

// The fixture owns ctx, builds only the shape-particle collision program, and allocates the
// particle, feedback and collider buffers that the tests then fill.
class ParticleShapeCollisions : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(build_only(ctx, {Program_Type::Shapes_Particles_Collisions_2}));
        Simulation_Context& s = ctx.sim_ctx;
        for (uint32_t* b : {&s.ssbo_particles, &s.ssbo_particles_feedback, &s.ssbo_distance_fields_collider}) {
            // The address comparison picks 65536 for the particle buffer and 49152 for the other
            // two.
            auto made = create_ssbo(b == &s.ssbo_particles ? 65536 : 49152);
            ASSERT_TRUE(made);
            *b = *made;
        }
    }
    void TearDown() override {
        Simulation_Context& s = ctx.sim_ctx;
        for (uint32_t* b : {&s.ssbo_particles, &s.ssbo_particles_feedback, &s.ssbo_distance_fields_collider})
            delete_ssbo(*b);
        release_programs(ctx);
    }
    Context ctx;
};

// 1100 particles lie on 32 × 32 layers at z = 3; for example i = 1099 gives x = 11 and y = 34 % 32
// = 2. Records 1023 and 1099 sit on either side of 1024.
TEST_F(ParticleShapeCollisions, EveryParticleGetsItsOwnRecord) {
    Simulation_Context& s = ctx.sim_ctx;
    s.uniforms_particles.resize(1100);
    for (size_t i = 0; i < s.uniforms_particles.size(); ++i) {
        s.uniforms_particles[i].position = {float(i % 32), float(i / 32 % 32), 3};
        s.uniforms_particles[i].size = 1;
    }
    auto feedback = run_particle_shape_collisions(ctx);
    ASSERT_TRUE(feedback);
    ASSERT_EQ(feedback->size(), 1100u);
    for (size_t i : {size_t(0), size_t(1023), size_t(1099)}) {
        EXPECT_EQ((*feedback)[i].position, s.uniforms_particles[i].position) << i;
        EXPECT_EQ((*feedback)[i].collision, 0.0f) << i;
    }
    // 1100 × 48 = 52800 bytes is more than the 49152 given at SetUp, so the pass has to grow the
    // feedback buffer.
    EXPECT_GE(ssbo_size(s.ssbo_particles_feedback), 1100u * 48u);
}

TEST_F(ParticleShapeCollisions, TooDeepColliderShapesGiveNoFeedback) {
    ctx.sim_ctx.uniforms_particles.resize(3);
    // A collider depth of 22 makes the run return no feedback at all.
    ctx.sim_ctx.uniforms_distance_ops_colliders_max_depth = 22;
    EXPECT_FALSE(run_particle_shape_collisions(ctx));
}

}  // namespace
}  // namespace fumorant_simulator
