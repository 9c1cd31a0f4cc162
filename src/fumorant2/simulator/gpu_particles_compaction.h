#pragma once
// Block-wise compaction of the particle pool: one block per step, so that after a cycle
// of up to 64 steps the live trail groups lie packed at the pool's front.

#include <cstdint>

#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/gpu_particles_pool_rules.h"

namespace fumorant_simulator {

// Packs the live groups of `block` behind those the earlier blocks of the cycle packed;
// block 0 starts the cycle's count afresh. The record of live groups then names the
// packed front and the groups `behind` the block. No slot from `live_end` on is alive.
void compact_part(Context& ctx, const Compaction_Block& block, Group_Range behind, int64_t live_end);

// This step's share of the cycle, for trail groups of `group_size` particles.
void do_particles_compaction(Context& ctx, int64_t group_size);

}  // namespace fumorant_simulator
