#include "fumorant2/simulator/gpu_particles_compaction.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/gpu_particle_records.h"
#include "fumorant2/simulator/gpu_particles_passes.h"
#include "fumorant2/simulator/gpu_particles_pool.h"
#include "fumorant2/simulator/gpu_particles_pool_rules.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/storage_buffers.h"

namespace fumorant_simulator {

namespace {

// The slots of the block from `start` that the compacted copy must visit: every one, or,
// while only the steps have filled the pool, those up to the end of the live slots (and
// the rest of a group that starts there), since the slots behind them are dead already
// and keyed -1.
int64_t slots_to_copy(const Context& ctx, int64_t start, int64_t count, int64_t live_end) {
    if (!ctx.skip_idle_work || !ctx.gpu_particles_ctx.live_groups_known) return count;
    return std::min(count, std::max<int64_t>(live_end - start, 0) + ctx.gpu_particles_ctx.compact_group_size);
}

}  // namespace

void compact_part(Context& ctx, const Compaction_Block& block, Group_Range behind, int64_t live_end) {
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    const int64_t start = block.start, count = block.count;
    uint32_t g = uint32_t(p.compact_group_size);
    uint32_t words = uint32_t(count) * uint32_t(gpu_particle_size_in_floats);
    clear_ssbo_range(p.ssbo_counter, 0);
    if (block.index <= 0) clear_ssbo_range(p.ssbo_counter, 4);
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
    uint32_t copied = uint32_t(slots_to_copy(ctx, start, count, live_end)) * uint32_t(gpu_particle_size_in_floats);
    execute_compute(ctx, type, {copied, 1, 1}, true);
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
}

void do_particles_compaction(Context& ctx, int64_t group_size) {
    Profile_Block scope("Particles: Compaction");
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    // The write position before the block moves it on: no particle lives from there on.
    int64_t live_end = p.compact_new_particles;
    Compaction_Block b = next_compaction_block(p, group_size);
    compact_part(ctx, b, groups_behind_block(p, b, group_size), live_end);
}

}  // namespace fumorant_simulator
