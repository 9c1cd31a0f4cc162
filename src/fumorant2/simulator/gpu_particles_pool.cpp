/*
 * Owns the particle pool's GPU buffers. Creation sizes them from a start-up table and reads the
 * device's largest storage block to set the pool cap. A reset kills every slot and restarts the
 * compaction cycle, shrinking back to the start-up size when particles are on. A resize stages the
 * kept slots through a temporary buffer. A fence and a persistently mapped counter buffer let the
 * CPU read how many groups the compaction kept. Release walks the same table and clears the whole
 * context, so a later reset finds no pool and does nothing.
 */
#include "fumorant2/simulator/gpu_particles_pool.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/gpu_particle_records.h"
#include "fumorant2/simulator/gpu_particles_pool_rules.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/storage_buffers.h"

namespace fumorant_simulator {

namespace {

constexpr uint64_t particle_bytes = sizeof(GPU_particle);
// Extra bytes appended to the index buffers after the per-slot part.
constexpr uint64_t radix_histogram_bytes = 1024;

// A pointer-to-member lets one table drive both creation and deletion of the buffers.
struct Pool_Buffer {
    uint32_t GPU_Particles_Context::*field;
    uint64_t size;
};

// The buffers and their sizes before the first reset.
constexpr Pool_Buffer startup_buffers[] = {
    {&GPU_Particles_Context::ssbo, 2 * initial_particle_pool_size * particle_bytes},
    {&GPU_Particles_Context::ssbo_tmp, 4},
    {&GPU_Particles_Context::ssbo_limited, initial_particle_pool_size * 8},
    {&GPU_Particles_Context::ssbo_indices, initial_particle_pool_size * 4 + radix_histogram_bytes},
    {&GPU_Particles_Context::ssbo_indices2, radix_histogram_bytes},
    {&GPU_Particles_Context::ssbo_indirect, 16},
    {&GPU_Particles_Context::ssbo_emitter, initial_emitter_capacity * sizeof(GPU_Particle_Emitter)},
    {&GPU_Particles_Context::ssbo_compact, initial_particle_pool_size * 4},
    {&GPU_Particles_Context::ssbo_atomic_particle_counter, 4},
    {&GPU_Particles_Context::ssbo_live_groups, sizeof(GPU_live_groups)},
};

// The helper buffers that follow the pool size and the compaction block. Every sort key
// starts at -1, as a dead slot's is, for the passes that visit only live groups.
bool resize_pool_helpers(GPU_Particles_Context& p, int64_t pool, int64_t block) {
    // The `&&` chain stops at the first failing resize. The sort keys are reset to all bits set
    // only when every resize succeeded.
    bool ok = resize_ssbo(p.ssbo_limited, uint64_t(pool) * 8) &&
              resize_ssbo(p.ssbo_indices, uint64_t(pool) * 4 + radix_histogram_bytes) &&
              resize_ssbo(p.ssbo_indices2, radix_histogram_bytes) && resize_ssbo(p.ssbo_compact, uint64_t(block) * 4);
    if (ok) fill_ssbo_whole(p.ssbo_limited, ~0u);
    return ok;
}

void copy_particles(Context& ctx, uint32_t from, uint32_t to, int64_t count) {
    bind_ssbo_raw(0, from);
    bind_ssbo_raw(1, to);
    // The first barrier makes earlier shader writes to `from` visible to the copy. The second
    // makes the copy visible to the passes after it.
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
    execute_compute(ctx, Program_Type::Copy_Part, {uint32_t(count), 1, 1}, true);
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
}

void delete_fence(GPU_Particles_Context& p) {
    // Nulling the handle lets this be called repeatedly, from the fence, the wait and the release.
    if (p.counter_fence != nullptr) glDeleteSync(GLsync(p.counter_fence));
    p.counter_fence = nullptr;
}

}  // namespace

bool create_gpu_particles(Context& ctx) {
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    // Resetting the context first leaves every handle at 0. If a creation fails partway, the
    // buffers made so far keep nonzero handles, which is how release recognises them.
    p = {};
    for (const Pool_Buffer& b : startup_buffers) {
        std::optional<uint32_t> handle = create_ssbo(b.size);
        if (!handle) return false;
        p.*(b.field) = *handle;
    }
    // Three 32-bit counters, persistently mapped so the CPU reads them through `ssbo_counter_ptr`
    // without a copy.
    std::optional<Persistent_Buffer> counter = create_ssbo_persistent(12);
    if (!counter) return false;
    p.ssbo_counter = counter->handle;
    p.ssbo_counter_ptr = static_cast<const uint32_t*>(counter->mapped);
    GLint64 max_block = 0;
    glGetInteger64v(GL_MAX_SHADER_STORAGE_BLOCK_SIZE, &max_block);
    p.pool_cap = pool_cap_for(int64_t(max_block));
    // One burst flag per emitter, all cleared.
    p.burst_status.assign(size_t(p.emitter_cnt), false);
    init_GPU_particles_pool(ctx);
    return true;
}

void init_GPU_particles_pool(Context& ctx) {
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    if (p.ssbo == 0) return;  // the pool was never made
    Profile_Block block("Particles: Init");
    p.compact_resize_happened = true;
    p.compact_new_particles = 0;
    p.compact_blocks_current = 0;
    p.compact_particle_count = 0;
    p.compact_infinite_new_particle_counter = 0;
    ctx.sim_ctx.particles_emitters_remaining.clear();
    // Shrinks back to the start-up pool only when the simulation has particles and the size
    // differs. Otherwise the current buffers are reused as they are.
    if (ctx.sim_ctx.particles_data.has_particles && p.pool_size != initial_particle_pool_size) {
        p.pool_size = initial_particle_pool_size;
        // The compaction list below holds one block of 65536 groups.
        p.compact_actual_block_size = min_compaction_block_size;
        resize_ssbo(p.ssbo, 2 * initial_particle_pool_size * particle_bytes);
        resize_pool_helpers(p, initial_particle_pool_size, min_compaction_block_size);
    }
    bind_ssbo_raw(0, p.ssbo);
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
    // The dispatch is sized by `pool_size`, so every slot of the current pool is killed, whether
    // or not it was just shrunk.
    execute_compute(ctx, Program_Type::Particles_Init, {uint32_t(p.pool_size), 1, 1}, true);
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
    fill_ssbo_whole(p.ssbo_limited, ~0u);
    // With no current record of live groups, the passes that could use the shortcut visit the
    // whole pool until the next compaction writes one.
    p.live_groups_known = false;
    p.first_free_particle = 0;
}

bool resize_ssbo_keep_data(Context& ctx, int64_t new_pool) {
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    int64_t block = compaction_block_size(new_pool);
    int64_t old_pool = p.pool_size;
    // Only what both pools hold moves; slots beyond a smaller pool are dropped.
    int64_t kept = std::min(old_pool, new_pool);
    // The staging buffer is sized for the old pool plus its compaction block. The pool buffer is
    // remade for the new pool plus the new block.
    if (!resize_ssbo(p.ssbo_tmp, uint64_t(old_pool + p.compact_actual_block_size) * particle_bytes)) return false;
    copy_particles(ctx, p.ssbo, p.ssbo_tmp, kept);
    bool ok = resize_ssbo(p.ssbo, uint64_t(new_pool + block) * particle_bytes);
    if (ok) copy_particles(ctx, p.ssbo_tmp, p.ssbo, kept);
    // The staging buffer shrinks back to 4 bytes once the copy-back is done, so it only holds a
    // whole pool during a resize.
    ok &= resize_ssbo(p.ssbo_tmp, 4);
    ok &= resize_pool_helpers(p, new_pool, block);
    // The new pool size and block size are adopted and the compaction cycle is marked for restart.
    // The result of the resizes is returned alongside.
    adopt_pool_size(p, new_pool);
    return ok;
}

void fence_particle_counter(Context& ctx) {
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    delete_fence(p);
    // Only one fence is outstanding: the previous one is deleted before a new one is placed.
    p.counter_fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

uint32_t packed_group_count(Context& ctx) {
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    if (p.counter_fence != nullptr) {
        constexpr GLuint64 one_second = 1'000'000'000;
        // Waits up to one second (the timeout is in nanoseconds). The flush bit makes sure the
        // fence command is submitted, so the wait can end.
        glClientWaitSync(GLsync(p.counter_fence), GL_SYNC_FLUSH_COMMANDS_BIT, one_second);
        delete_fence(p);
    }
    // The second of the three mapped counters. Without a mapping the count is 0.
    return p.ssbo_counter_ptr != nullptr ? p.ssbo_counter_ptr[1] : 0;
}

void fini_gpu_particles(Context& ctx) {
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    delete_fence(p);
    for (const Pool_Buffer& b : startup_buffers)
        if (p.*(b.field) != 0) delete_ssbo(p.*(b.field));
    if (p.ssbo_counter != 0) {
        // The persistent mapping is released before its buffer is deleted.
        glUnmapNamedBuffer(p.ssbo_counter);
        delete_ssbo(p.ssbo_counter);
    }
    // The accumulation buffer is not in the start-up table, so it is deleted on its own.
    if (p.ssbo_accumulation != 0) delete_ssbo(p.ssbo_accumulation);
    p = {};
}

}  // namespace fumorant_simulator
