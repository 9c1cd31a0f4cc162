#include "fumorant2/simulator/gpu_particles_compaction.h"

#include <epoxy/gl.h>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/gpu_particle_records.h"
#include "fumorant2/simulator/gpu_particles_passes.h"
#include "fumorant2/simulator/gpu_particles_pool.h"
#include "fumorant2/simulator/gpu_particles_pool_rules.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/storage_buffers.h"

namespace fumorant_simulator {

void compact_part(Context& ctx, int64_t block, int64_t start, int64_t count, Group_Range behind) {
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    uint32_t g = uint32_t(p.compact_group_size);
    uint32_t words = uint32_t(count) * uint32_t(gpu_particle_size_in_floats);
    clear_ssbo_range(p.ssbo_counter, 0);
    if (block <= 0) clear_ssbo_range(p.ssbo_counter, 4);
    {
        Profile_Block scope("Compact");
        constexpr Program_Type type = Program_Type::Particles_Compact;
        bind_ssbo_raw(0, p.ssbo);
        bind_ssbo_raw(1, p.ssbo_compact);
        bind_ssbo_raw(2, p.ssbo_counter);
        set_uniform_u32(ctx, type, "start", uint32_t(start));
        set_uniform_u32(ctx, type, "list_capacity", uint32_t(count));
        set_uniform_u32(ctx, type, "group_size", g);
        glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
        // Each thread takes four groups.
        execute_compute(ctx, type, {(uint32_t(count) / g + 3) / 4, 1, 1}, true);
    }
    {
        Profile_Block scope("Accumulate counter");
        constexpr Program_Type type = Program_Type::Particles_Accumulate_Counter;
        bind_ssbo_raw(0, p.ssbo_counter);
        bind_ssbo_raw(8, p.ssbo_live_groups);
        set_uniform_u32(ctx, type, "tail_first", uint32_t(behind.first));
        set_uniform_u32(ctx, type, "tail_end", uint32_t(behind.end));
        set_uniform_u32(ctx, type, "group_size", g);
        set_uniform_u32(ctx, type, "block_slots", uint32_t(count));
        glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
        execute_compute(ctx, type, {1, 1, 1}, true);
        fence_particle_counter(ctx);
        p.live_groups_known = true;
    }
    {
        Profile_Block scope("Write compacted");
        constexpr Program_Type type = Program_Type::Particles_Write_Compacted;
        bind_ssbo_raw(0, p.ssbo);
        bind_ssbo_raw(1, p.ssbo_compact);
        bind_ssbo_raw(2, p.ssbo_counter);
        set_uniform_u32(ctx, type, "pool_size", uint32_t(p.pool_size));
        set_uniform_u32(ctx, type, "group_size", g);
        glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
        // Only the words of the groups the block kept are copied.
        if (ctx.skip_idle_work)
            dispatch_from_live_record(ctx, type, Live_Dispatch::Kept_Words);
        else
            execute_compute(ctx, type, {words, 1, 1}, true);
    }
    Profile_Block scope("Compacted copy");
    constexpr Program_Type type = Program_Type::Particles_Compacted_Copy;
    bind_ssbo_raw(0, p.ssbo);
    bind_ssbo_raw(1, p.ssbo_counter);
    bind_ssbo_raw(2, p.ssbo_limited);
    set_uniform_u32(ctx, type, "pool_size", uint32_t(p.pool_size));
    set_uniform_u32(ctx, type, "start", uint32_t(start));
    set_uniform_u32(ctx, type, "group_size", g);
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
    execute_compute(ctx, type, {words, 1, 1}, true);
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
}

void do_particles_compaction(Context& ctx, int64_t group_size) {
    Profile_Block scope("Particles: Compaction");
    Compaction_Block b = next_compaction_block(ctx.gpu_particles_ctx, group_size);
    compact_part(ctx, b.index, b.start, b.count, groups_behind_block(ctx.gpu_particles_ctx, b, group_size));
}

}  // namespace fumorant_simulator
