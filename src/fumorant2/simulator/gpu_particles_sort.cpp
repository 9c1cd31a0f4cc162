/*
 * Sorts particle slots for drawing in three compute passes over shared storage buffers. The
 * pre-sort pass reads ssbo_limited and writes ssbo_indices2. The sum pass reads ssbo_indices2 and
 * writes ssbo_indices and ssbo_indirect. The sort pass reads ssbo_limited together with
 * ssbo_indices. Each pass follows a storage barrier, so it sees the previous pass's writes.
 */
#include "fumorant2/simulator/gpu_particles_sort.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/gpu_particles_passes.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/storage_buffers.h"

namespace fumorant_simulator {

namespace {

// Runs `type` over every slot's key, or, where the record of live groups is current, over
// the slots of those groups only: every other key is -1, which the sort leaves out.
void run_over_keys(Context& ctx, Program_Type type) {
    uint32_t count = uint32_t(ctx.gpu_particles_ctx.pool_size);
    // The group size is at least 1, so a part_trail_group of zero or below counts as groups of one
    // slot.
    if (live_groups_only(ctx, std::max<int64_t>(ctx.sim_ctx.particles_data.part_trail_group, 1))) {
        dispatch_over_live_groups(ctx, type, Live_Dispatch::Per_Slot);
    } else {
        set_uniform_bool(ctx, type, "over_live_groups", false);
        // Without the shortcut there is one invocation per pool slot, pool_size in all.
        execute_compute(ctx, type, {count, 1, 1}, true);
    }
}

}  // namespace

void do_GPU_particles_sort(Context& ctx) {
    // Leaving here skips the clears too, so in Volumetric mode the buffers keep whatever they last
    // held.
    if (ctx.sim_ctx.particles_data.main_rendering_mode == Main_Rendering_Mode::Volumetric) return;
    Profile_Block scope("Particles: Sort");
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    clear_ssbo_whole(p.ssbo_indirect);
    clear_ssbo_whole(p.ssbo_indices);
    clear_ssbo_whole(p.ssbo_indices2);
    uint32_t count = uint32_t(p.pool_size);
    {
        Profile_Block step("Pre-sort Radix");
        constexpr Program_Type t = Program_Type::Particles_Presort_Radix;
        bind_ssbo_raw(0, p.ssbo_limited);
        bind_ssbo_raw(1, p.ssbo_indices2);
        set_uniform_u32(ctx, t, "u_particle_count", count);
        glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
        run_over_keys(ctx, t);
    }
    {
        Profile_Block step("Sum Indices");
        bind_ssbo_raw(0, p.ssbo_indices2);
        bind_ssbo_raw(1, p.ssbo_indices);
        bind_ssbo_raw(2, p.ssbo_indirect);
        glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
        // The dispatch size is fixed and does not depend on pool_size.
        execute_compute(ctx, Program_Type::Particles_Radix_Sum_Indices, {256, 1, 1}, true);
    }
    Profile_Block step("Sort Radix");
    constexpr Program_Type t = Program_Type::Particles_Sort_Radix;
    bind_ssbo_raw(0, p.ssbo_limited);
    bind_ssbo_raw(1, p.ssbo_indices);
    set_uniform_u32(ctx, t, "u_particle_count", count);
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
    run_over_keys(ctx, t);
    // The command barrier makes ssbo_indirect, written by the sum pass, visible to indirect draws
    // that read it as command data.
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT | GL_COMMAND_BARRIER_BIT);
}

}  // namespace fumorant_simulator
