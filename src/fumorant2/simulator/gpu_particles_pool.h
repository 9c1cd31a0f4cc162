#pragma once
// The particle pool's GPU buffers: creation with the device's limits, the reset that
// kills every slot, the resize that keeps the particles, and release.

#include <cstdint>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// Makes the pool's buffers at their start-up sizes and resets the pool. The pool's cap
// comes from the device's largest storage block. False when a buffer could not be made.
bool create_gpu_particles(Context& ctx);

// Every slot dead and the compaction cycle restarted; back to 131072 slots while the
// simulation has particles. Does nothing before the pool is made.
void init_GPU_particles_pool(Context& ctx);

// Moves the pool to `new_pool` slots keeping the first min(old, new) slots, then remakes
// the helper buffers for it. False when a buffer could not be made.
bool resize_ssbo_keep_data(Context& ctx, int64_t new_pool);

// Marks the point after which the counters in the mapping are complete.
void fence_particle_counter(Context& ctx);
// The groups the last finished compaction cycle kept, waiting for the GPU to have
// written them.
uint32_t packed_group_count(Context& ctx);

void fini_gpu_particles(Context& ctx);

}  // namespace fumorant_simulator
