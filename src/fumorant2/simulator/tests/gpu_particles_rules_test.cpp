/*
 * Checks the CPU-side rules of the GPU particle stage without a GL context: per-step emission
 * counts from rates and bursts, gradient flag bits, the conversion of an emitter's settings into
 * its shader record, and the pool sizing and block-by-block compaction schedule kept in a
 * GPU_Particles_Context. The pool tests drive one context through pick_up_packed_count,
 * account_emission, adopt_pool_size and next_compaction_block in turn. Each expectation therefore
 * depends on the state the earlier calls left behind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fumorant2/simulator/gpu_particles_emission.h"
#include "fumorant2/simulator/gpu_particles_pool_rules.h"
#include "testsupport/log_capture.h"

namespace fumorant_simulator {
namespace {

// Builds an emitter record with only the four emission fields set; every other field keeps its
// default.
Particles_Emitter_Data emitter(float rate, bool active, float burst_size = 0, bool burst = false) {
    Particles_Emitter_Data e;
    e.part_emission_rate = rate;
    e.part_emitter_active = active;
    e.part_emission_burst_size = burst_size;
    e.part_emitter_burst = burst;
    return e;
}

TEST(GpuParticlesEmission, RateCarriesFractionsAcrossSteps) {
    std::vector<Particles_Emitter_Data> emitters = {emitter(30, true), emitter(30, false), emitter(120, true)};
    std::vector<double> remaining;
    std::vector<bool> bursts;
    std::vector<std::vector<int64_t>> steps;
    // remaining and bursts start empty and are passed back on every call, so they carry each
    // emitter's fractional leftover and last burst flag from one step to the next.
    for (int s = 0; s < 4; ++s) steps.push_back(emission_counts(emitters, remaining, bursts).counts);
    // Rate 30 yields half a particle per step, and the carried fraction makes the steps alternate
    // 0, 1, 0, 1. Rate 120 yields 2 every step, and the inactive emitter yields none.
    EXPECT_EQ(steps, (std::vector<std::vector<int64_t>>{{0, 0, 2}, {1, 0, 2}, {0, 0, 2}, {1, 0, 2}}));
    // The leftover vector holds one entry per emitter, the inactive one included.
    EXPECT_EQ(remaining.size(), 3u);
}

TEST(GpuParticlesEmission, BurstReleasesOncePerRisingEdge) {
    struct Case {
        bool burst;
        int64_t expected;
    };
    // A burst of 40.9 releases 40, and only when the flag turns on. The first call counts as a
    // rising edge, a flag held on releases nothing, and switching it off and on again fires once
    // more.
    const Case cases[] = {{true, 40}, {true, 0}, {false, 0}, {true, 40}, {true, 0}};
    std::vector<double> remaining;
    std::vector<bool> bursts;
    for (const Case& c : cases) {
        std::vector<Particles_Emitter_Data> emitters = {emitter(0, true, 40.9f, c.burst)};
        Emission_Counts counts = emission_counts(emitters, remaining, bursts);
        EXPECT_EQ(counts.total, c.expected);
    }
}

TEST(GpuParticlesEmission, OnlyTheFirstFiveEmittersGetGradients) {
    std::vector<Particles_Emitter_Data> emitters(7);
    for (auto& e : emitters) e.has_initial_color_gradient = e.has_color_over_life_gradient = true;
    uint32_t other = 1u;  // a bit that is not a particle gradient's
    // Only emitters 0 to 4 get bits. Emitters 5 and 6 set both gradients yet add nothing, and bits
    // that belong to no particle gradient pass through unchanged.
    uint32_t flags = particle_gradient_flags(other, emitters);
    uint32_t expected = other;
    for (int i = 0; i < 5; ++i) expected |= initial_color_gradient_bit(i) | color_over_life_gradient_bit(i);
    EXPECT_EQ(flags, expected);
    emitters[2].has_initial_color_gradient = false;
    // Feeding the result back in clears the bit whose gradient was switched off, so the gradient
    // bits are recomputed from the emitters rather than OR-ed onto the old flags.
    EXPECT_EQ(particle_gradient_flags(flags, emitters), expected & ~initial_color_gradient_bit(2));
}

TEST(GpuParticlesEmission, ShaderRecordConvertsEnumerationsAndPercentages) {
    struct Case {
        Particle_Render_Type render;
        Particle_Blur_Type blur;
        int32_t blur_type;
        float fixed_size;
    };
    // Camera-aligned rendering expects blur type 0 whatever the blur setting. Velocity alignment
    // maps Uniform to 1 and Reverse_Assymmetric to 4, and both fixed-size variants set fixed_size
    // to 1.
    const Case cases[] = {
        {Particle_Render_Type::Camera_Aligned, Particle_Blur_Type::Symmetric, 0, 0},
        {Particle_Render_Type::Camera_Aligned_Fixed_Size, Particle_Blur_Type::Uniform, 0, 1},
        {Particle_Render_Type::Velocity_Aligned, Particle_Blur_Type::Uniform, 1, 0},
        {Particle_Render_Type::Velocity_Aligned_Fixed_Size, Particle_Blur_Type::Reverse_Assymmetric, 4, 1},
    };
    for (const Case& c : cases) {
        Particles_Emitter_Data d;
        d.particles_render_type = c.render;
        d.particles_blur_type = c.blur;
        d.particles_occlusion = 50;
        d.particles_roundness = 20;
        GPU_Particle_Emitter e = gpu_particle_emitter_from(d);
        EXPECT_EQ(e.blur_type, c.blur_type);
        EXPECT_EQ(e.fixed_size, c.fixed_size);
        // Occlusion is a percentage: 50 becomes 0.5.
        EXPECT_FLOAT_EQ(e.particles_occlusion, 0.5f);
        // Roundness 20 is expected to become 1.2, so it is not a plain hundredth like occlusion.
        EXPECT_FLOAT_EQ(e.roundness, 1.2f);
    }
}

TEST(GpuParticlesPoolRules, EmptyPoolShrinksAndOneParticleGrowsItBack) {
    GPU_Particles_Context p;
    p.compact_group_size = 1;  // a finished cycle: no blocks left
    pick_up_packed_count(p, 0);
    // With no packed particles and no emission, the pool shrinks to 65536. In the second round a
    // single emitted particle asks for 131072.
    int64_t pool = account_emission(p, 0);
    EXPECT_EQ(pool, 65536);
    adopt_pool_size(p, pool);
    // The second round repeats the calls on the shrunken pool, now emitting one particle.
    next_compaction_block(p, 1);
    pick_up_packed_count(p, 0);
    EXPECT_EQ(account_emission(p, 1), 131072);
}

TEST(GpuParticlesPoolRules, BlockSizeFollowsThePool) {
    struct Case {
        int64_t pool, block, blocks;
    };
    // Blocks stay at 65536 while the pool holds at most 64 of them: 1 << 17 gives 2 blocks and 1
    // << 22 gives 64. At 1 << 23 the block doubles to 131072, so the count stays at 64.
    const Case cases[] = {{1 << 17, 65536, 2}, {1 << 22, 65536, 64}, {1 << 23, 131072, 64}};
    for (const Case& c : cases) {
        GPU_Particles_Context p;
        adopt_pool_size(p, c.pool);
        EXPECT_EQ(p.compact_actual_block_size, c.block);
        // The block count is filled in only when a compaction cycle starts, not by
        // adopt_pool_size.
        next_compaction_block(p, 1);
        EXPECT_EQ(p.compact_blocks_cnt, c.blocks);
    }
}

TEST(GpuParticlesPoolRules, CycleWalksTheBlocksAndRestartsOnGroupChange) {
    GPU_Particles_Context p;
    adopt_pool_size(p, 1 << 18);  // four blocks of 65536
    std::vector<int64_t> starts;
    // With an unchanged group size, each call advances one block of 65536. Asking for group 8
    // restarts the cycle at block 0 and records the new size.
    for (int s = 0; s < 3; ++s) starts.push_back(next_compaction_block(p, 4).start);
    starts.push_back(next_compaction_block(p, 8).start);
    EXPECT_EQ(starts, (std::vector<int64_t>{0, 65536, 131072, 0}));
    EXPECT_EQ(p.compact_group_size, 8);
}

TEST(GpuParticlesPoolRules, GroupsBehindACompactedBlockReachTheWritePosition) {
    struct Case {
        int64_t pool, write_position, group, blocks_done;
        Group_Range expected;
    };
    // Ranges are in units of groups. With group 3 and the first block done, first is 65536 / 3 =
    // 21845.33 rounded down to 21845, and end is 70000 / 3 = 23333.33 rounded up to 23334. A write
    // position inside the block just compacted, such as 140000 after the third block, gives an
    // empty range at that block's end. A write position of 300000 is clipped to the pool's 262144.
    const Case cases[] = {
        {1 << 18, 70000, 1, 1, {65536, 70000}},
        // The group that straddles the block's end is included; the last one is partial.
        {1 << 18, 70000, 3, 1, {21845, 23334}},
        // Spawns that landed in the block just compacted are in the front now.
        {1 << 18, 140000, 1, 3, {196608, 196608}},
        // Nothing lies behind the last block, nor beyond the pool.
        {1 << 18, 300000, 1, 4, {262144, 262144}},
        {1 << 18, 300000, 1, 2, {131072, 262144}},
        // A pool of one block is compacted whole every step.
        {65536, 30000, 1, 1, {65536, 65536}},
    };
    for (const Case& c : cases) {
        GPU_Particles_Context p;
        adopt_pool_size(p, c.pool);
        p.compact_new_particles = c.write_position;
        Compaction_Block block;
        // Runs the cycle blocks_done times, so that block is the one compacted last.
        for (int64_t k = 0; k < c.blocks_done; ++k) block = next_compaction_block(p, c.group);
        Group_Range behind = groups_behind_block(p, block, c.group);
        EXPECT_EQ(behind.first, c.expected.first) << c.pool << " " << c.write_position << " " << c.group;
        EXPECT_EQ(behind.end, c.expected.end) << c.pool << " " << c.write_position << " " << c.group;
    }
}

TEST(GpuParticlesPoolRules, CapFromTheDeviceLimitWarnsOnceAndHolds) {
    // A limit of 128 << 20 caps the pool at 1 << 20. The next check requires the cap plus one
    // compaction block, times 96, to stay within that limit.
    int64_t cap = pool_cap_for(128ll << 20);
    EXPECT_EQ(cap, 1 << 20);
    EXPECT_LE((cap + compaction_block_size(cap)) * 96, 128ll << 20);
    GPU_Particles_Context p;
    p.pool_cap = cap;
    testsupport::Log_Capture log;
    // Asking for more than the cap returns the cap on both calls, yet only one warning line is
    // logged.
    EXPECT_EQ(account_emission(p, 1 << 20), cap);
    EXPECT_EQ(account_emission(p, 1 << 20), cap);
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
}

}  // namespace
}  // namespace fumorant_simulator
