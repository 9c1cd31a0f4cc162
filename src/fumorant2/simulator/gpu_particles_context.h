#pragma once
// The GPU particle system's state: the pool buffer and its helpers, the block-wise
// compaction cycle and the per-emitter memory of the emission. Main thread only.

#include <array>
#include <cstdint>
#include <vector>

#include "binser/names.h"

namespace fumorant_simulator {

inline constexpr int64_t initial_particle_pool_size = 131072;
inline constexpr int64_t min_compaction_block_size = 65536;
inline constexpr int64_t max_compaction_blocks = 64;
inline constexpr int64_t initial_emitter_capacity = 8;

struct GPU_Particles_Context {
    int64_t pool_size = initial_particle_pool_size;
    int64_t first_free_particle = 0;
    bool force_do_physics = false;
    std::array<float, 16> prev_pvm_mat = {};
    double prev_simulation_time = 0;
    int64_t soit_cooldown = 0;
    uint32_t ssbo = 0;
    uint32_t ssbo_tmp = 0;
    uint32_t ssbo_limited = 0;
    uint32_t ssbo_indices = 0;
    uint32_t ssbo_indices2 = 0;
    uint32_t ssbo_indirect = 0;
    uint32_t ssbo_emitter = 0;
    uint32_t ssbo_accumulation = 0;
    std::array<int32_t, 3> ssbo_accumulation_size = {};
    uint32_t ssbo_atomic_particle_counter = 0;
    uint32_t ssbo_compact = 0;
    uint32_t ssbo_counter = 0;
    const uint32_t* ssbo_counter_ptr = nullptr;  // particle_counter[3], persistently mapped
    // Signalled once the GPU has written the counters the mapping shows (a GLsync).
    void* counter_fence = nullptr;
    int64_t compact_blocks_cnt = 0;
    int64_t compact_blocks_current = 0;
    int64_t compact_group_size = 0;
    int64_t compact_new_particles = 0;
    bool compact_resize_happened = false;
    int64_t compact_actual_block_size = min_compaction_block_size;
    int64_t compact_particle_count = 0;
    int64_t compact_infinite_new_particle_counter = 0;
    int64_t emitter_cnt = initial_emitter_capacity;
    bool inject = false;
    std::vector<bool> burst_status;
    // Largest pool the device's storage blocks can hold, read from the device when the
    // pool is created, and whether a request above it has been reported.
    int64_t pool_cap = int64_t(1) << 40;
    bool pool_cap_warned = false;
    // Whether the current run of frames with shape stacks too deep to spawn, move or
    // light particles in has been reported.
    bool spawn_depth_warned = false;
    bool physics_depth_warned = false;
    bool lighting_depth_warned = false;
    // A GPU_live_groups record, which the compaction rewrites every step, and whether it
    // covers every live particle of the pool: set by a step once it has compacted, false
    // from a reset until then and between a step's spawn and its compaction. Only while
    // the steps alone have filled the pool since the reset is every live slot before the
    // write position (compact_new_particles) and in the record; passes that only touch
    // live particles then visit just those.
    uint32_t ssbo_live_groups = 0;
    bool live_groups_known = false;
};
FUMO_RECORD_FIELDS(GPU_Particles_Context, pool_size, first_free_particle, force_do_physics, prev_pvm_mat,
                   prev_simulation_time, soit_cooldown, ssbo, ssbo_tmp, ssbo_limited, ssbo_indices, ssbo_indices2,
                   ssbo_indirect, ssbo_emitter, ssbo_accumulation, ssbo_accumulation_size,
                   ssbo_atomic_particle_counter, ssbo_compact, ssbo_counter, ssbo_counter_ptr, counter_fence,
                   compact_blocks_cnt, compact_blocks_current, compact_group_size, compact_new_particles,
                   compact_resize_happened, compact_actual_block_size, compact_particle_count,
                   compact_infinite_new_particle_counter, emitter_cnt, inject, burst_status, pool_cap, pool_cap_warned,
                   spawn_depth_warned, physics_depth_warned, lighting_depth_warned, ssbo_live_groups,
                   live_groups_known)
// A fence is a new object after every step; what it guards is in the counters.
FUMO_FIELD_TAG(GPU_Particles_Context, "no_hash", counter_fence)

}  // namespace fumorant_simulator
