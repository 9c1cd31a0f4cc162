// The whole particle stretch of a step on a 32^3 grid.

#include "fumorant2/simulator/gpu_particles_step.h"

#include <gtest/gtest.h>

#include <vector>

#include "fumorant2/simulator/gpu_particle_records.h"
#include "fumorant2/simulator/gpu_particles_pool.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"
#include "particle_grid.h"

namespace fumorant_simulator {
namespace {

class GpuParticlesStep : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Builds the programs for spawn, compaction and physics, the programs one particle step is
        // expected to use.
        ASSERT_TRUE(build_only(ctx, {Program_Type::Particles_Init, Program_Type::Copy_Part,
                                     Program_Type::Particles_Spawn_2, Program_Type::Particles_Compact,
                                     Program_Type::Particles_Accumulate_Counter, Program_Type::Particles_Write_Compacted,
                                     Program_Type::Particles_Compacted_Copy, Program_Type::Particles_Physics_2}));
        Simulation_Context& s = ctx.sim_ctx;
        s.particles_data.part_trail_group = 1;
        use_particle_grid(s);
        // The timestep of 60 matches the emission rule, under which rate 30 yields one particle
        // every second step.
        s.timestep = 60;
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
    // Counts slots with positive lifetime across the whole pool.
    int live() {
        std::vector<GPU_particle> slots(size_t(ctx.gpu_particles_ctx.pool_size));
        EXPECT_TRUE(get_ssbo_data(ctx.gpu_particles_ctx.ssbo, 0, std::as_writable_bytes(std::span(slots))));
        int n = 0;
        for (const GPU_particle& p : slots) n += p.lifetime > 0;
        return n;
    }
    Context ctx;
};

TEST_F(GpuParticlesStep, RateThirtyReleasesOneParticleEverySecondStep) {
    Particles_Emitter_Data e;
    e.part_emitter_active = true;
    e.part_emission_rate = 30;
    e.rotation_q = e.previous_rotation_q = e.penultimate_rotation_q = {0, 0, 0, 1};
    e.position = e.previous_position = e.penultimate_position = {0, 0, 1.6f};
    // A lifetime of 100 keeps every spawned particle alive through the four steps.
    e.particles_min_lifetime = e.particles_max_lifetime = 100;
    e.particles_min_physics = e.particles_max_physics = 1;
    e.particles_cycle_duration = e.particles_noise_frequency = 1;
    ctx.sim_ctx.particles_emitters_data = {e};
    std::vector<int> counts;
    for (int step = 0; step < 4; ++step) {
        do_GPU_particles_step(ctx);
        counts.push_back(live());
    }
    // The live counts follow the emission counts 0, 1, 0, 1 of rate 30, so the count rises only on
    // the second and fourth steps.
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 1, 2}));
    // After the fourth step the compacted count holds both live particles.
    EXPECT_EQ(ctx.gpu_particles_ctx.compact_particle_count, 2);
}

TEST_F(GpuParticlesStep, NothingRunsWithoutParticles) {
    // With particles off, the step does nothing: the burst of 5 spawns no particle and the
    // new-particle counter stays at 0.
    ctx.sim_ctx.particles_data.has_particles = false;
    Particles_Emitter_Data e;
    e.part_emitter_burst = true;
    e.part_emission_burst_size = 5;
    ctx.sim_ctx.particles_emitters_data = {e};
    do_GPU_particles_step(ctx);
    EXPECT_EQ(live(), 0);
    EXPECT_EQ(ctx.gpu_particles_ctx.compact_infinite_new_particle_counter, 0);
}

}  // namespace
}  // namespace fumorant_simulator
