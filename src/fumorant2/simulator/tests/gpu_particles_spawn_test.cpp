// The spawn stage on a 32^3 grid: where new particles land and what they carry.

#include "fumorant2/simulator/gpu_particles_spawn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fumorant2/simulator/gpu_particle_records.h"
#include "fumorant2/simulator/gpu_particles_passes.h"
#include "fumorant2/simulator/gpu_particles_pool.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"
#include "particle_grid.h"
#include "testsupport/log_capture.h"

namespace fumorant_simulator {
namespace {

class GpuParticlesSpawn : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(build_only(ctx, {Program_Type::Particles_Init, Program_Type::Copy_Part,
                                     Program_Type::Particles_Spawn_2}));
        Simulation_Context& s = ctx.sim_ctx;
        s.particles_data.part_trail_group = 1;
        use_particle_grid(s);
        ASSERT_TRUE(create_gpu_particles(ctx));
        auto ssbo = create_ssbo(32768);
        ASSERT_TRUE(ssbo);
        s.ssbo_distance_fields_particles = *ssbo;
    }
    void TearDown() override {
        delete_ssbo(ctx.sim_ctx.ssbo_distance_fields_particles);
        fini_gpu_particles(ctx);
        release_programs(ctx);
    }
    std::vector<GPU_particle> slots(size_t n) {
        std::vector<GPU_particle> out(n);
        EXPECT_TRUE(get_ssbo_data(ctx.gpu_particles_ctx.ssbo, 0, std::as_writable_bytes(std::span(out))));
        return out;
    }
    static Particles_Emitter_Data burst(float size) {
        Particles_Emitter_Data e;
        e.part_emitter_burst = true;
        e.part_emission_burst_size = size;
        e.rotation_q = e.previous_rotation_q = e.penultimate_rotation_q = {0, 0, 0, 1};
        e.particles_alpha = 100;
        e.particles_cycle_duration = e.particles_noise_frequency = 1;
        return e;
    }
    Context ctx;
};

TEST_F(GpuParticlesSpawn, BoxSurfaceParticlesLieOnAFace) {
    Particles_Emitter_Data e = burst(64);
    e.part_emission_type = Particle_Emission_Type::Box;
    e.part_emission_surface = true;
    e.part_emission_box_size = {0.4f, 0.2f, 0.3f};
    e.position = e.previous_position = e.penultimate_position = {0, 0, 1};
    ctx.sim_ctx.particles_emitters_data = {e};
    do_GPU_particles_spawn(ctx);
    std::vector<GPU_particle> out = slots(65);
    for (int i = 0; i < 64; ++i) {
        const GPU_particle& p = out[size_t(i)];
        ASSERT_GT(p.lifetime, 0) << i;
        float face = 0;
        for (int a = 0; a < 3; ++a) {
            float local = p.position[size_t(a)] - e.position[size_t(a)];
            face = std::max(face, std::fabs(local) / e.part_emission_box_size[size_t(a)]);
        }
        EXPECT_NEAR(face, 1.0f, 1e-5f) << i;
        EXPECT_EQ(p.id, uint32_t(i + 1)) << i;
    }
    EXPECT_LE(out[64].lifetime, 0);
}

TEST_F(GpuParticlesSpawn, EmptyLifetimeRangeLivesOneStep) {
    Particles_Emitter_Data e = burst(3);
    ctx.sim_ctx.particles_emitters_data = {e};
    do_GPU_particles_spawn(ctx);
    for (const GPU_particle& p : slots(3)) {
        EXPECT_FLOAT_EQ(p.lifetime, 1.0f / 60.0f);
        EXPECT_EQ(p.current_lifetime, 0);
    }
}

TEST_F(GpuParticlesSpawn, TooDeepShapesSpawnNothingAndWarnOnce) {
    ctx.sim_ctx.particles_emitters_data = {burst(3)};
    ctx.sim_ctx.uniforms_distance_ops_particles_max_depth = 22;
    testsupport::Log_Capture log;
    do_GPU_particles_spawn(ctx);
    ctx.sim_ctx.particles_emitters_data[0].part_emitter_burst = false;
    do_GPU_particles_spawn(ctx);
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_LT(slots(1)[0].lifetime, 0);
}

TEST(GpuParticlesPasses, VariantByDepthAndRangeRule) {
    EXPECT_EQ(depth_variant(Program_Type::Particles_Spawn_2, 2), Program_Type::Particles_Spawn_2);
    EXPECT_EQ(depth_variant(Program_Type::Particles_Spawn_2, 5), Program_Type::Particles_Spawn_8);
    EXPECT_EQ(depth_variant(Program_Type::Particles_Spawn_2, 21), Program_Type::Particles_Spawn_16);
    EXPECT_EQ(depth_variant(Program_Type::Particles_Spawn_2, 22), std::nullopt);
    Mean_Spread m = mean_and_spread(1, 3, 0.0001f);
    EXPECT_EQ(m.mean, 2);
    EXPECT_EQ(m.spread, 0.5f);
    EXPECT_EQ(mean_and_spread(0, 0, 1.0f / 60).mean, 1.0f / 60);
}

}  // namespace
}  // namespace fumorant_simulator
