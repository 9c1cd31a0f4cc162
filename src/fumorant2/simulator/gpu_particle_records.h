#pragma once
// The records of the GPU particle pool that storage buffers share with the shaders
// (std430, 32-bit words in the shaders' order; the checks pin the layout). A "half2" word
// holds two 16-bit floats as packHalf2x16 packs them, x in the low half.

#include <array>
#include <cstddef>
#include <cstdint>

#include "binser/names.h"

namespace fumorant_simulator {

using half2 = uint32_t;

inline constexpr int gpu_particle_size_in_floats = 24;

// One slot of the particle pool; a slot is alive exactly when `lifetime` > 0.
struct GPU_particle {
    std::array<float, 3> position = {};  // world units
    half2 size_timeoffset = {};
    half2 velocity_xy = {};
    half2 velocityz_fuel = {};
    float current_lifetime = {};
    float lifetime = {};
    half2 color_xy = {};
    half2 color_zw = {};
    half2 display_color_xy = {};
    half2 display_color_zw = {};
    // bits 0-7 emitter, 13 fading, 14 inject, 15 frozen, 16-23 bounciness, 24-31 sliding
    uint32_t packed_bounciness_sliding = {};
    half2 smoke_flames = {};
    half2 temperature_velocityscale = {};
    half2 occlusion_displaysize = {};
    std::array<float, 3> previous_position = {};
    half2 mass_physics = {};
    uint32_t id = {};
    uint32_t padding0 = {};
    uint32_t padding1 = {};
    uint32_t padding2 = {};
};
FUMO_RECORD_FIELDS(GPU_particle, position, size_timeoffset, velocity_xy, velocityz_fuel, current_lifetime, lifetime,
                   color_xy, color_zw, display_color_xy, display_color_zw, packed_bounciness_sliding, smoke_flames,
                   temperature_velocityscale, occlusion_displaysize, previous_position, mass_physics, id, padding0,
                   padding1, padding2)

static_assert(offsetof(GPU_particle, position) == 0);
static_assert(offsetof(GPU_particle, size_timeoffset) == 12);
static_assert(offsetof(GPU_particle, velocity_xy) == 16);
static_assert(offsetof(GPU_particle, velocityz_fuel) == 20);
static_assert(offsetof(GPU_particle, current_lifetime) == 24);
static_assert(offsetof(GPU_particle, lifetime) == 28);
static_assert(offsetof(GPU_particle, color_xy) == 32);
static_assert(offsetof(GPU_particle, color_zw) == 36);
static_assert(offsetof(GPU_particle, display_color_xy) == 40);
static_assert(offsetof(GPU_particle, display_color_zw) == 44);
static_assert(offsetof(GPU_particle, packed_bounciness_sliding) == 48);
static_assert(offsetof(GPU_particle, smoke_flames) == 52);
static_assert(offsetof(GPU_particle, temperature_velocityscale) == 56);
static_assert(offsetof(GPU_particle, occlusion_displaysize) == 60);
static_assert(offsetof(GPU_particle, previous_position) == 64);
static_assert(offsetof(GPU_particle, mass_physics) == 76);
static_assert(offsetof(GPU_particle, id) == 80);
static_assert(offsetof(GPU_particle, padding0) == 84);
static_assert(offsetof(GPU_particle, padding1) == 88);
static_assert(offsetof(GPU_particle, padding2) == 92);
static_assert(sizeof(GPU_particle) == gpu_particle_size_in_floats * 4);

// Where the live trail groups of the pool can be, as the compaction's counter pass writes
// it: the packed front (groups 0 .. front_groups - 1) and the groups spawned behind the
// blocks compacted so far (tail_first .. tail_end - 1); with the dispatch arguments of a
// pass over them, one invocation per group or per slot, and of the compaction's gather,
// one invocation per word of the groups the block kept; 256 invocations to a workgroup.
struct GPU_live_groups {
    std::array<uint32_t, 3> group_dispatch = {};
    uint32_t front_groups = {};
    std::array<uint32_t, 3> slot_dispatch = {};
    uint32_t tail_first = {};
    uint32_t tail_end = {};
    uint32_t group_size = {};
    std::array<uint32_t, 3> kept_words_dispatch = {};
};
FUMO_RECORD_FIELDS(GPU_live_groups, group_dispatch, front_groups, slot_dispatch, tail_first, tail_end, group_size,
                   kept_words_dispatch)

static_assert(offsetof(GPU_live_groups, group_dispatch) == 0);
static_assert(offsetof(GPU_live_groups, front_groups) == 12);
static_assert(offsetof(GPU_live_groups, slot_dispatch) == 16);
static_assert(offsetof(GPU_live_groups, tail_first) == 28);
static_assert(offsetof(GPU_live_groups, tail_end) == 32);
static_assert(offsetof(GPU_live_groups, group_size) == 36);
static_assert(offsetof(GPU_live_groups, kept_words_dispatch) == 40);
static_assert(sizeof(GPU_live_groups) == 52);

// What the collision pass tells the CPU about one particle of a particle-shape node.
struct Particle_GPU_feedback {
    std::array<float, 3> position = {};  // voxel coordinates
    float collision = {};                // > 0 on a collision
    std::array<float, 3> normal_at_collision = {};
    float dummy1 = {};
    std::array<float, 3> local_velocity = {};  // voxels per step
    float dummy2 = {};
};
FUMO_RECORD_FIELDS(Particle_GPU_feedback, position, collision, normal_at_collision, dummy1, local_velocity, dummy2)

static_assert(offsetof(Particle_GPU_feedback, position) == 0);
static_assert(offsetof(Particle_GPU_feedback, collision) == 12);
static_assert(offsetof(Particle_GPU_feedback, normal_at_collision) == 16);
static_assert(offsetof(Particle_GPU_feedback, dummy1) == 28);
static_assert(offsetof(Particle_GPU_feedback, local_velocity) == 32);
static_assert(offsetof(Particle_GPU_feedback, dummy2) == 44);
static_assert(sizeof(Particle_GPU_feedback) == 48);

// Bits of GPU_Particle_Emitter::flags, as the shaders name them.
enum Particles_Emitter_Flag : int32_t {
    PARTICLES_EMITTER_FLAG_RENDER = 1,
    PARTICLES_EMITTER_FLAG_INJECT_LIGHT = 2,
    PARTICLES_EMITTER_FLAG_INJECT_OCCLUSION = 4,
    PARTICLES_EMITTER_FLAG_INJECTION = 8,
    PARTICLES_EMITTER_FLAG_TRICUBIC = 16,
    PARTICLES_EMITTER_FLAG_LIT = 32,
    PARTICLES_EMITTER_FLAG_EMISSIVE = 64,
    PARTICLES_EMITTER_FLAG_PAUSE_UNTIL_UNFREEZE = 256,
    PARTICLES_EMITTER_FLAG_UNFREEZE_WITH_COLLISION = 512,
    PARTICLES_EMITTER_FLAG_UNFREEZE_WITH_MASK = 1024,
};

}  // namespace fumorant_simulator
