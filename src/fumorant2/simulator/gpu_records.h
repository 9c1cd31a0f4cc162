/*
 * Declares the records that storage buffers share with the shaders under std430 rules:
 * distance-field shape operations, forces, particle shapes and emitter constants. The offset
 * checks hold every field where the shaders expect it. A scalar placed right after each
 * three-float field fills the fourth word of its 16-byte slot. Each record's size is a multiple of
 * 16, so arrays of it step the same way on both sides.
 */
#pragma once
// Records that storage buffers share with the shaders (std430): every field is one or
// more 32-bit words, in the shaders' order, and the checks below pin the layout.

#include <array>
#include <cstddef>
#include <cstdint>

#include "binser/names.h"

namespace fumorant_simulator {

// A 32-bit boolean, as the shaders see one.
using b32 = uint32_t;

// One step of a shape list: leaves push a distance, modifiers rewrite the top entry,
// blends pop two and push one. `type` holds the operation code.
struct Distance_Op {
    // This sits at offset 0, and a 16-byte field placed there keeps the record aligned from its
    // start.
    std::array<float, 4> rot = {};
    // A three-float field takes a 16-byte slot under std430; scale below takes its fourth word, at
    // 28.
    std::array<float, 3> pos = {};
    float scale = {};
    // The previous transform repeats the current one's layout 32 bytes further on, rotation at 32
    // and position at 48.
    std::array<float, 4> previous_rot = {};
    std::array<float, 3> previous_pos = {};
    float previous_scale = {};
    int32_t type = {};
    // Seven floats run from 68 to 96, so reserved starts at a 16-byte boundary.
    std::array<float, 7> params = {};
    // Two unused words keep particles_info and is_moving at 104 and 108, ending the record at 112.
    std::array<int32_t, 2> reserved = {};
    int32_t particles_info = {};
    // b32 keeps the flag one full word wide; a C++ bool would be one byte and shift every later
    // field.
    b32 is_moving = {};
};
// Names every field, in declaration order, for the binser names macro.
FUMO_RECORD_FIELDS(Distance_Op, rot, pos, scale, previous_rot, previous_pos, previous_scale, type, params, reserved, particles_info, is_moving)

static_assert(offsetof(Distance_Op, rot) == 0);
static_assert(offsetof(Distance_Op, pos) == 16);
static_assert(offsetof(Distance_Op, scale) == 28);
static_assert(offsetof(Distance_Op, previous_rot) == 32);
static_assert(offsetof(Distance_Op, previous_pos) == 48);
static_assert(offsetof(Distance_Op, previous_scale) == 60);
static_assert(offsetof(Distance_Op, type) == 64);
static_assert(offsetof(Distance_Op, params) == 68);
static_assert(offsetof(Distance_Op, reserved) == 96);
static_assert(offsetof(Distance_Op, particles_info) == 104);
static_assert(offsetof(Distance_Op, is_moving) == 108);
// 112 bytes is seven 16-byte rows, so an array of these needs no extra padding per element.
static_assert(sizeof(Distance_Op) == 112);

// One force acting on the volume or on particles. `weighting_params` hold two
// half floats each, the first in the low 16 bits.
struct Force {
    std::array<float, 4> rot = {};
    // As in Distance_Op, scale fills the fourth word after pos.
    std::array<float, 3> pos = {};
    float scale = {};
    int32_t type = {};
    // Twelve floats from 36 end at 84, where chaos_params begins.
    std::array<float, 12> params = {};
    std::array<float, 7> chaos_params = {};
    // Four words hold eight half floats: the parameter at word k, half 0, is in the low 16 bits of
    // word k, and half 1 is in the high 16 bits.
    std::array<uint32_t, 4> weighting_params = {};
    int32_t start_shapes = {};
    int32_t num_shapes = {};
    b32 curl_noise = {};
    b32 should_display = {};
};
FUMO_RECORD_FIELDS(Force, rot, pos, scale, type, params, chaos_params, weighting_params, start_shapes, num_shapes, curl_noise, should_display)

static_assert(offsetof(Force, rot) == 0);
static_assert(offsetof(Force, pos) == 16);
static_assert(offsetof(Force, scale) == 28);
static_assert(offsetof(Force, type) == 32);
static_assert(offsetof(Force, params) == 36);
static_assert(offsetof(Force, chaos_params) == 84);
// Seven chaos floats from 84 end at 112, a 16-byte boundary, so weighting_params may be read as a
// four-word vector.
static_assert(offsetof(Force, weighting_params) == 112);
static_assert(offsetof(Force, start_shapes) == 128);
static_assert(offsetof(Force, num_shapes) == 132);
static_assert(offsetof(Force, curl_noise) == 136);
static_assert(offsetof(Force, should_display) == 140);
// 144 bytes is nine 16-byte rows.
static_assert(sizeof(Force) == 144);

// One particle of a particle-shape node, used as a distance-field shape.
struct Particle_GPU {
    // Each three-float field is followed by a float that completes its 16-byte row, so this record
    // is exactly four rows.
    std::array<float, 3> position = {};
    float size = {};
    std::array<float, 3> velocity = {};
    float current_life = {};
    std::array<float, 4> rotational_speed = {};
    std::array<float, 3> impact_position = {};
    float impact_size = {};
};
FUMO_RECORD_FIELDS(Particle_GPU, position, size, velocity, current_life, rotational_speed, impact_position, impact_size)

static_assert(offsetof(Particle_GPU, position) == 0);
static_assert(offsetof(Particle_GPU, size) == 12);
static_assert(offsetof(Particle_GPU, velocity) == 16);
static_assert(offsetof(Particle_GPU, current_life) == 28);
static_assert(offsetof(Particle_GPU, rotational_speed) == 32);
static_assert(offsetof(Particle_GPU, impact_position) == 48);
static_assert(offsetof(Particle_GPU, impact_size) == 60);
// Four rows of 16 bytes make 64.
static_assert(sizeof(Particle_GPU) == 64);

// The per-emitter constants of the GPU particle system, rebuilt every step.
struct GPU_Particle_Emitter {
    float fading_rate = {};
    float velocity_scale = {};
    float alpha_att = {};
    float particles_occlusion = {};
    float roundness = {};
    int32_t blur_type = {};
    float velocity_limit = {};
    float sharpness = {};
    float tightness_att = {};
    float fixed_size = {};
    int32_t particles_color_filter_type = {};
    float part_smoke_fading_rate = {};
    float particles_filter_min = {};
    float particles_filter_max = {};
    float part_flames_fading_rate = {};
    float part_temperature_fading_rate = {};
    float part_fuel_fading_rate = {};
    float part_velocity_fading_rate = {};
    float part_bounce_randomization = {};
    float part_tightness = {};
    // This four-float colour sits at 80, a multiple of 16, which a four-component vector needs
    // under std430.
    std::array<float, 4> particles_modulation_color = {};
    float part_display_scale = {};
    float part_gravity_intensity = {};
    float part_velocity_damping = {};
    float color_att = {};
    float part_colliders_repulsion_distance = {};
    float part_colliders_repulsion_intensity = {};
    int32_t part_blend_type = {};
    int32_t flags = {};
    int32_t part_bound_type = {};
    int32_t part_ground_type = {};
    float particles_color_boost = {};
    int32_t curve_fade_id = {};
    int32_t size_curve = {};
    int32_t start_shape = {};
    int32_t num_shapes = {};
    int32_t seed = {};
    float part_unfreeze_min_simulation_force = {};
    float part_unfreeze_min_particles_force = {};
    // The two dummy words bring the size from 168 to 176, a multiple of 16. With the four-float
    // colour, the shader's array stride rounds up to that size.
    float dummy2 = {};
    float dummy3 = {};
};
FUMO_RECORD_FIELDS(GPU_Particle_Emitter, fading_rate, velocity_scale, alpha_att, particles_occlusion, roundness, blur_type, velocity_limit, sharpness, tightness_att, fixed_size, particles_color_filter_type, part_smoke_fading_rate, particles_filter_min, particles_filter_max, part_flames_fading_rate, part_temperature_fading_rate, part_fuel_fading_rate, part_velocity_fading_rate, part_bounce_randomization, part_tightness, particles_modulation_color, part_display_scale, part_gravity_intensity, part_velocity_damping, color_att, part_colliders_repulsion_distance, part_colliders_repulsion_intensity, part_blend_type, flags, part_bound_type, part_ground_type, particles_color_boost, curve_fade_id, size_curve, start_shape, num_shapes, seed, part_unfreeze_min_simulation_force, part_unfreeze_min_particles_force, dummy2, dummy3)

static_assert(offsetof(GPU_Particle_Emitter, fading_rate) == 0);
static_assert(offsetof(GPU_Particle_Emitter, velocity_scale) == 4);
static_assert(offsetof(GPU_Particle_Emitter, alpha_att) == 8);
static_assert(offsetof(GPU_Particle_Emitter, particles_occlusion) == 12);
static_assert(offsetof(GPU_Particle_Emitter, roundness) == 16);
static_assert(offsetof(GPU_Particle_Emitter, blur_type) == 20);
static_assert(offsetof(GPU_Particle_Emitter, velocity_limit) == 24);
static_assert(offsetof(GPU_Particle_Emitter, sharpness) == 28);
static_assert(offsetof(GPU_Particle_Emitter, tightness_att) == 32);
static_assert(offsetof(GPU_Particle_Emitter, fixed_size) == 36);
static_assert(offsetof(GPU_Particle_Emitter, particles_color_filter_type) == 40);
static_assert(offsetof(GPU_Particle_Emitter, part_smoke_fading_rate) == 44);
static_assert(offsetof(GPU_Particle_Emitter, particles_filter_min) == 48);
static_assert(offsetof(GPU_Particle_Emitter, particles_filter_max) == 52);
static_assert(offsetof(GPU_Particle_Emitter, part_flames_fading_rate) == 56);
static_assert(offsetof(GPU_Particle_Emitter, part_temperature_fading_rate) == 60);
static_assert(offsetof(GPU_Particle_Emitter, part_fuel_fading_rate) == 64);
static_assert(offsetof(GPU_Particle_Emitter, part_velocity_fading_rate) == 68);
static_assert(offsetof(GPU_Particle_Emitter, part_bounce_randomization) == 72);
static_assert(offsetof(GPU_Particle_Emitter, part_tightness) == 76);
static_assert(offsetof(GPU_Particle_Emitter, particles_modulation_color) == 80);
static_assert(offsetof(GPU_Particle_Emitter, part_display_scale) == 96);
static_assert(offsetof(GPU_Particle_Emitter, part_gravity_intensity) == 100);
static_assert(offsetof(GPU_Particle_Emitter, part_velocity_damping) == 104);
static_assert(offsetof(GPU_Particle_Emitter, color_att) == 108);
static_assert(offsetof(GPU_Particle_Emitter, part_colliders_repulsion_distance) == 112);
static_assert(offsetof(GPU_Particle_Emitter, part_colliders_repulsion_intensity) == 116);
static_assert(offsetof(GPU_Particle_Emitter, part_blend_type) == 120);
static_assert(offsetof(GPU_Particle_Emitter, flags) == 124);
static_assert(offsetof(GPU_Particle_Emitter, part_bound_type) == 128);
static_assert(offsetof(GPU_Particle_Emitter, part_ground_type) == 132);
static_assert(offsetof(GPU_Particle_Emitter, particles_color_boost) == 136);
static_assert(offsetof(GPU_Particle_Emitter, curve_fade_id) == 140);
static_assert(offsetof(GPU_Particle_Emitter, size_curve) == 144);
static_assert(offsetof(GPU_Particle_Emitter, start_shape) == 148);
static_assert(offsetof(GPU_Particle_Emitter, num_shapes) == 152);
static_assert(offsetof(GPU_Particle_Emitter, seed) == 156);
static_assert(offsetof(GPU_Particle_Emitter, part_unfreeze_min_simulation_force) == 160);
static_assert(offsetof(GPU_Particle_Emitter, part_unfreeze_min_particles_force) == 164);
static_assert(offsetof(GPU_Particle_Emitter, dummy2) == 168);
static_assert(offsetof(GPU_Particle_Emitter, dummy3) == 172);
// 176 bytes is eleven 16-byte rows; update_per_emitter_parameters sizes its buffer as emitter
// count times this size.
static_assert(sizeof(GPU_Particle_Emitter) == 176);


}  // namespace fumorant_simulator
