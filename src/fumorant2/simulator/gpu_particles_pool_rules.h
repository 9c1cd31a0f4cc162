#pragma once
// The bookkeeping of the particle pool between the GPU passes: the live-particle
// estimate, the pool size a step needs, and which block the compaction cycle handles
// next. Pure state changes on the context; the passes do the GPU work they decide.

#include <cstdint>

#include "fumorant2/simulator/gpu_particles_context.h"

namespace fumorant_simulator {

// The largest power-of-two pool whose buffer (pool plus one compaction block of 96-byte
// slots) fits in a storage block of `max_block_bytes`; never below one block.
int64_t pool_cap_for(int64_t max_block_bytes);

// Slots per compaction block of a pool: a 64th of it, at least 65536.
int64_t compaction_block_size(int64_t pool_size);

// The step's prologue: once a cycle has finished on a pool larger than one block, the
// groups it kept (`packed_groups`, read from the GPU) give the new write position and the
// live estimate.
void pick_up_packed_count(GPU_Particles_Context& p, uint32_t packed_groups);

// Counts this step's `total` new particles and gives the pool size they need: room for
// three times the new particles behind the write position, as the next power of two, no
// larger than the cap (one warning when more is asked) and no smaller than a block.
int64_t account_emission(GPU_Particles_Context& p, int64_t total);

// Adopts a new pool size after its buffers were resized: new block size, cycle restart.
void adopt_pool_size(GPU_Particles_Context& p, int64_t new_pool);

// The slots the compaction handles in this step, and the cycle state advanced past them.
struct Compaction_Block {
    int64_t index = 0;
    int64_t start = 0;
    int64_t count = 0;
};
Compaction_Block next_compaction_block(GPU_Particles_Context& p, int64_t group_size);

// The trail groups behind `block`, just compacted, that the spawns of the cycle may have
// filled: from the block's end up to the write position, within the pool. With the packed
// front they hold every live particle.
struct Group_Range {
    int64_t first = 0;
    int64_t end = 0;
};
Group_Range groups_behind_block(const GPU_Particles_Context& p, const Compaction_Block& block, int64_t group_size);

}  // namespace fumorant_simulator
