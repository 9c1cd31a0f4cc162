// The particle passes that visit only the groups the compaction recorded as possibly
// live leave the pool, its sort keys, the sort and the injections as the passes over the
// whole pool do, step after step, through the shrink of the pool, its regrowth and the
// compaction cycles over several blocks.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "fumorant2/simulator/gpu_particle_records.h"
#include "fumorant2/simulator/gpu_particles_injection.h"
#include "fumorant2/simulator/gpu_particles_lighting.h"
#include "fumorant2/simulator/gpu_particles_pool.h"
#include "fumorant2/simulator/gpu_particles_sort.h"
#include "fumorant2/simulator/gpu_particles_step.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"
#include "particle_grid.h"
#include "volume_textures.h"

namespace fumorant_simulator {
namespace {

// What the passes leave that a later pass or the picture can see.
struct Observed {
    // Every live slot's record (its id, which the spawn's atomics hand out in no fixed
    // order, cleared) with its sort key, in record order: slots are not fixed either,
    // since the compaction's workgroups reserve their ranges with atomics.
    std::vector<std::tuple<std::vector<uint32_t>, int32_t>> live;
    int64_t dead_slots_with_a_key = 0;
    // Where the sort's run of every key ends, and whether every run holds exactly the
    // live slots of its key.
    std::vector<uint32_t> sort_run_ends;
    bool sorted_by_key = false;
    // The same from a frame drawn in each of the step's yields, the one between the spawn
    // and the compaction among them.
    std::vector<std::vector<uint32_t>> sort_run_ends_in_yields;
    // The colour and occlusion deposits (every particle deposits the same value, so the
    // order of the writes to a shared voxel does not show), and which voxels the fluid
    // injection wrote (its values depend on which particle wrote last).
    std::vector<uint32_t> colour, occlusion;
    std::vector<bool> fluid_written;
    int64_t pool_size = 0;
    bool several_blocks = false;
};

template <typename T>
size_t differing(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

class GpuParticlesLiveGroups : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        using P = Program_Type;
        ASSERT_TRUE(build_only(ctx, {P::Particles_Init, P::Copy_Part, P::Particles_Spawn_2, P::Particles_Compact,
                                     P::Particles_Accumulate_Counter, P::Particles_Write_Compacted,
                                     P::Particles_Compacted_Copy, P::Particles_Physics_2, P::Particles_Lighting_2,
                                     P::Particles_Injection_Init, P::Particles_Injection_Update_Substeps,
                                     P::Particles_Injection_Color_Update, P::Particles_Shadow_Injection_Init,
                                     P::Particles_Shadow_Injection_Update, P::Particles_Presort_Radix,
                                     P::Particles_Radix_Sum_Indices, P::Particles_Sort_Radix}));
        Simulation_Context& s = ctx.sim_ctx;
        use_particle_grid(s);
        s.timestep = 60;
        s.simulation_mode = Simulation_Mode::Colored_Smoke;
        s.particles_data.main_rendering_mode = Main_Rendering_Mode::Hybrid_Experimental;
        ASSERT_TRUE(create_gpu_particles(ctx));
        ASSERT_TRUE(volume_textures::make(ctx, Texture_Name::Velocity, {32, 32, 32}));
        texture_chain_clear(ctx.textures[size_t(Texture_Name::Velocity)], 0);
        auto ssbo = create_ssbo(32768);
        ASSERT_TRUE(ssbo);
        s.ssbo_distance_fields_particles = *ssbo;
    }
    void TearDown() override {
        delete_ssbo(ctx.sim_ctx.ssbo_distance_fields_particles);
        volume_textures::delete_all(ctx);
        fini_gpu_particles(ctx);
        release_programs(ctx);
    }

    // About 4000 particles a step from a sphere in the middle of the grid, flying apart
    // for 3 to 15 steps or until they leave the grid.
    static Particles_Emitter_Data emitter() {
        Particles_Emitter_Data e;
        e.part_emitter_active = true;
        e.part_emission_rate = 240000;
        e.part_emission_type = Particle_Emission_Type::Sphere;
        e.part_emission_sphere_radius = 0.4f;
        e.rotation_q = e.previous_rotation_q = e.penultimate_rotation_q = {0, 0, 0, 1};
        e.position = e.previous_position = e.penultimate_position = {0, 0, 1.6f};
        e.part_initial_velocity_type = Particles_Initial_Velocity_Type::Velocity_Range;
        e.part_min_speed = {-4, -4, -4};
        e.part_max_speed = {4, 4, 4};
        e.part_speed_scale = 1;
        e.part_bound_type = e.part_ground_type = Particle_OOB_Type::Kill;
        e.particles_min_lifetime = 0.05f;
        e.particles_max_lifetime = 0.25f;
        e.particles_min_physics = 0.5f;
        e.particles_max_physics = 1;
        e.particles_min_mass = e.particles_max_mass = 1;
        e.particles_min_size = e.particles_max_size = 1;
        e.particles_alpha = 100;
        e.particles_occlusion = 50;
        e.particles_initial_color = {1, 0.5f, 0.25f, 1};
        e.particles_modulation_color = {1, 1, 1, 1};
        e.particles_cycle_duration = e.particles_noise_frequency = 1;
        e.part_injection = true;
        e.part_inject_smoke = 1;
        e.part_inject_occlusion = true;
        e.part_type = Particle_Type::Lit;
        e.flags = PARTICLES_EMITTER_FLAG_RENDER | PARTICLES_EMITTER_FLAG_INJECT_LIGHT;
        return e;
    }

    // From a fresh pool, `steps` steps each followed by the lighting, as a frame runs
    // them; what the last `observed` steps leave.
    std::vector<Observed> run(bool skip, int64_t group, int steps, int observed) {
        ctx.skip_idle_work = skip;
        Simulation_Context& s = ctx.sim_ctx;
        s.particles_data.part_trail_group = group;
        s.particles_data.part_trail_folding = 1;
        s.particles_emitters_data = {emitter()};
        s.simulation_time = 0;
        init_GPU_particles_pool(ctx);
        std::vector<Observed> seen;
        for (int step = 0; step < steps; ++step) {
            const bool observing = step >= steps - observed;
            // The yield is a plain function; it reaches the test through `drawing`.
            drawing = observing ? this : nullptr;
            ctx.yield = [] {
                if (drawing != nullptr) drawing->in_yields.push_back(drawing->drawn_sort_run_ends());
            };
            do_GPU_particles_step(ctx);
            ctx.yield = nullptr;
            do_GPU_particles_lighting(ctx, Capture_Type::Render_Viewport);
            if (observing) {
                seen.push_back(observe());
                seen.back().sort_run_ends_in_yields = std::move(in_yields);
                in_yields.clear();
            }
            s.simulation_time += 1.0 / 60;
        }
        drawing = nullptr;
        return seen;
    }

    Observed observe() {
        const GPU_Particles_Context& p = ctx.gpu_particles_ctx;
        const size_t pool = size_t(p.pool_size);
        Observed o;
        o.pool_size = p.pool_size;
        o.several_blocks = p.pool_size > p.compact_actual_block_size;
        std::vector<GPU_particle> slots(pool);
        std::vector<int32_t> keys(pool);
        EXPECT_TRUE(get_ssbo_data(p.ssbo, 0, std::as_writable_bytes(std::span(slots))));
        EXPECT_TRUE(get_ssbo_data(p.ssbo_limited, 0, std::as_writable_bytes(std::span(keys))));
        for (size_t i = 0; i < pool; ++i) {
            if (slots[i].lifetime <= 0) {
                o.dead_slots_with_a_key += keys[i] != -1;
                continue;
            }
            GPU_particle record = slots[i];
            record.id = 0;
            std::vector<uint32_t> words(gpu_particle_size_in_floats);
            std::memcpy(words.data(), &record, sizeof record);
            o.live.emplace_back(std::move(words), keys[i]);
        }
        std::ranges::sort(o.live);
        o.sorted_by_key = sorted_by_key(slots, keys, o.sort_run_ends);

        const size_t voxels = 32 * 32 * 32;
        std::vector<uint32_t> words(3 * voxels);
        do_inject_particles_color(ctx);
        EXPECT_TRUE(get_ssbo_data(p.ssbo_accumulation, 0, std::as_writable_bytes(std::span(words))));
        o.colour.assign(words.begin(), words.begin() + voxels);
        do_inject_shadow_particles(ctx);
        EXPECT_TRUE(get_ssbo_data(p.ssbo_accumulation, 0, std::as_writable_bytes(std::span(words))));
        o.occlusion.assign(words.begin() + 2 * voxels, words.end());
        EXPECT_TRUE(accumulate_particle_injection(ctx));
        EXPECT_TRUE(get_ssbo_data(p.ssbo_accumulation, 0, std::as_writable_bytes(std::span(words))));
        for (size_t n = 0; n < voxels; ++n) o.fluid_written.push_back(words[2 * n] != 0 || words[2 * n + 1] != 0);
        return o;
    }

    // What a frame drawn now sorts: the ends of the runs of the keys.
    std::vector<uint32_t> drawn_sort_run_ends() {
        do_GPU_particles_lighting(ctx, Capture_Type::Render_Viewport);
        do_GPU_particles_sort(ctx);
        std::vector<uint32_t> ends(256);
        EXPECT_TRUE(get_ssbo_data(ctx.gpu_particles_ctx.ssbo_indices, 0, std::as_writable_bytes(std::span(ends))));
        return ends;
    }

    // Sorts the keys; the runs' ends, and whether the runs are right for these slots.
    bool sorted_by_key(const std::vector<GPU_particle>& slots, const std::vector<int32_t>& keys,
                       std::vector<uint32_t>& run_ends) {
        const GPU_Particles_Context& p = ctx.gpu_particles_ctx;
        do_GPU_particles_sort(ctx);
        std::vector<uint32_t> indices(slots.size() + 256);
        EXPECT_TRUE(get_ssbo_data(p.ssbo_indices, 0, std::as_writable_bytes(std::span(indices))));
        run_ends.assign(indices.begin(), indices.begin() + 256);
        size_t keyed = 0;
        for (size_t i = 0; i < slots.size(); ++i) keyed += slots[i].lifetime > 0 && keys[i] >= 0 && keys[i] < 256;
        if (run_ends.back() != keyed) return false;
        for (uint32_t key = 0, at = 0; key < 256; at = run_ends[key++]) {
            for (; at < run_ends[key]; ++at) {
                const uint32_t slot = indices[256 + at];
                if (slot >= slots.size() || slots[slot].lifetime <= 0 || keys[slot] != int32_t(key)) return false;
            }
        }
        return true;
    }

    Context ctx;
    std::vector<std::vector<uint32_t>> in_yields;
    inline static GpuParticlesLiveGroups* drawing = nullptr;
};

TEST_F(GpuParticlesLiveGroups, MatchThePassesOverTheWholePool) {
    // Single particles, and trails of four that follow their leader.
    for (int64_t group : {1, 4}) {
        SCOPED_TRACE(group);
        constexpr int steps = 24, observed = 4;
        const std::vector<Observed> plain = run(false, group, steps, observed);
        const std::vector<Observed> fast = run(true, group, steps, observed);
        ASSERT_EQ(fast.size(), plain.size());
        for (size_t k = 0; k < plain.size(); ++k) {
            SCOPED_TRACE(steps - observed + int(k) + 1);
            // The pool grew back to several blocks, so the record holds a tail behind the
            // compacted block on every other step.
            ASSERT_TRUE(plain[k].several_blocks);
            ASSERT_GT(plain[k].live.size(), 1000u);
            EXPECT_EQ(fast[k].pool_size, plain[k].pool_size);
            EXPECT_EQ(fast[k].live.size(), plain[k].live.size());
            EXPECT_EQ(differing(fast[k].live, plain[k].live), 0u) << "live particles or sort keys";
            EXPECT_EQ(fast[k].dead_slots_with_a_key, 0);
            EXPECT_EQ(plain[k].dead_slots_with_a_key, 0);
            EXPECT_TRUE(fast[k].sorted_by_key);
            EXPECT_TRUE(plain[k].sorted_by_key);
            EXPECT_EQ(differing(fast[k].sort_run_ends, plain[k].sort_run_ends), 0u) << "sort runs";
            ASSERT_EQ(plain[k].sort_run_ends_in_yields.size(), 2u);
            EXPECT_EQ(differing(fast[k].sort_run_ends_in_yields, plain[k].sort_run_ends_in_yields), 0u)
                << "sort runs of frames drawn in the step's yields";
            EXPECT_EQ(differing(fast[k].colour, plain[k].colour), 0u) << "colour";
            EXPECT_EQ(differing(fast[k].occlusion, plain[k].occlusion), 0u) << "occlusion";
            EXPECT_EQ(differing(fast[k].fluid_written, plain[k].fluid_written), 0u) << "fluid written";
        }
    }
}

}  // namespace
}  // namespace fumorant_simulator
