/*
 * Pure bookkeeping for the particle pool between GPU passes. It derives the device's pool cap and
 * the per-pool compaction block size, and picks up the GPU's packed group count once a compaction
 * cycle ends. It also grows the write position and live estimate by each step's emission, and
 * steps the compaction cycle block by block. All state lives in the `GPU_Particles_Context` the
 * callers pass in.
 */
#include "fumorant2/simulator/gpu_particles_pool_rules.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "fumorant2/simulator/gpu_particle_records.h"
#include "runtime/log.h"

namespace fumorant_simulator {

namespace {

// The pool buffer holds the pool plus one compaction block of particle records, so that total must
// fit the device's storage block.
bool fits(int64_t pool, int64_t max_block_bytes) {
    return (pool + compaction_block_size(pool)) * int64_t(sizeof(GPU_particle)) <= max_block_bytes;
}

}  // namespace

int64_t pool_cap_for(int64_t max_block_bytes) {
    int64_t cap = min_compaction_block_size;
    while (cap < (int64_t(1) << 40) && fits(cap * 2, max_block_bytes)) cap *= 2;
    return cap;
}

int64_t compaction_block_size(int64_t pool_size) {
    return std::max(min_compaction_block_size, pool_size / max_compaction_blocks);
}

void pick_up_packed_count(GPU_Particles_Context& p, uint32_t packed_groups) {
    // Nothing to pick up while the pool fits in one block (no cycle runs) or while blocks of the
    // current cycle remain.
    if (p.pool_size <= p.compact_actual_block_size || p.compact_blocks_cnt > p.compact_blocks_current) return;
    // For example, 1000 packed groups of 4 particles give n = 4000. The write position becomes one
    // block past that and the live estimate becomes 4000.
    int64_t n = int64_t(uint32_t(packed_groups * uint32_t(p.compact_group_size)));
    p.compact_new_particles = p.compact_actual_block_size + n;
    p.compact_particle_count = n;
}

int64_t account_emission(GPU_Particles_Context& p, int64_t total) {
    // Uses the write position from before this step's particles are added. For example, with a
    // write position of 70000 and total 1000, needed is 73000, and bit_ceil gives a pool of
    // 131072.
    int64_t needed = p.compact_new_particles + 3 * total;
    p.compact_new_particles += total;
    p.compact_particle_count += total;
    p.compact_infinite_new_particle_counter += total;
    int64_t pool = int64_t(std::bit_ceil(uint64_t(std::max<int64_t>(needed, 1))));
    if (needed > p.pool_cap) {
        if (!p.pool_cap_warned)
            runtime::log_warn("{} particle slots requested, but the device holds at most {}; the rest are not spawned",
                              needed, p.pool_cap);
        p.pool_cap_warned = true;
        pool = p.pool_cap;
    }
    return std::max(pool, p.compact_actual_block_size);
}

void adopt_pool_size(GPU_Particles_Context& p, int64_t new_pool) {
    p.compact_actual_block_size = compaction_block_size(new_pool);
    p.pool_size = new_pool;
    p.compact_resize_happened = true;
}

Compaction_Block next_compaction_block(GPU_Particles_Context& p, int64_t group_size) {
    int64_t block = p.compact_actual_block_size;
    if (p.pool_size <= block) {
        p.compact_blocks_current = p.compact_blocks_cnt;
        p.compact_group_size = group_size;
        return {0, 0, p.pool_size};
    }
    bool running = group_size == p.compact_group_size && !p.compact_resize_happened &&
                   p.compact_blocks_cnt > p.compact_blocks_current;
    // The cycle restarts when the group size changed, the pool was resized, or every block of the
    // previous cycle was done.
    if (!running) {
        p.compact_resize_happened = false;
        p.compact_blocks_current = 0;
        p.compact_blocks_cnt =
            std::min(int64_t(std::ceil(float(p.pool_size) / float(block))), max_compaction_blocks);
        p.compact_group_size = group_size;
    }
    int64_t k = p.compact_blocks_current;
    // The last block may be short. With a pool of 262144 and blocks of 65536, block 2 starts at
    // 131072 and holds 65536 slots.
    Compaction_Block b{k, k * block, std::min(p.pool_size - k * block, block)};
    // The write position is pushed at least past the block being compacted, so spawns never land
    // inside it.
    p.compact_new_particles = std::max((k + 1) * block, p.compact_new_particles);
    p.compact_blocks_current += 1;
    return b;
}

Group_Range groups_behind_block(const GPU_Particles_Context& p, const Compaction_Block& block, int64_t group_size) {
    int64_t g = std::max<int64_t>(group_size, 1);
    int64_t first = std::min(block.start + block.count, p.pool_size) / g;
    // For example, a block ending at 196608 with groups of 4 and a write position of 200000 gives
    // groups 49152 up to 50000. The end is rounded up so a partly filled group counts, and it is
    // clamped so the range is never negative.
    int64_t end = (std::min(p.compact_new_particles, p.pool_size) + g - 1) / g;
    return {first, std::max(first, end)};
}

}  // namespace fumorant_simulator
