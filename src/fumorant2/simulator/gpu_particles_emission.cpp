/*
 * Turns each emitter's host settings into the record the shaders read, counts the particles each
 * emitter releases in a step, and sets the per-emitter gradient bits in a flags word. The two
 * tables feed gpu_particle_emitter_from through render_row and shader_blur_type. emission_counts
 * carries fractional particles and the previous burst switch in vectors the caller owns, so the
 * caller keeps the same vectors from step to step. particle_gradient_flags changes only the bits
 * of the first gradient_emitters emitters.
 */
#include "fumorant2/simulator/gpu_particles_emission.h"

#include <cmath>

namespace fumorant_simulator {

namespace {

// The shaders number blur types from 1 and keep 0 for "no blur", which camera-aligned
// particles use whatever their blur setting.
struct Render_Type_Row {
    // Whether particles of this render type are velocity aligned, which is what allows blur, and
    // whether they keep a fixed size.
    Particle_Render_Type type;
    bool velocity_aligned;
    bool fixed_size;
};
constexpr Render_Type_Row render_type_rows[] = {
    {Particle_Render_Type::Camera_Aligned, false, false},
    {Particle_Render_Type::Camera_Aligned_Fixed_Size, false, true},
    {Particle_Render_Type::Velocity_Aligned, true, false},
    {Particle_Render_Type::Velocity_Aligned_Fixed_Size, true, true},
};

struct Blur_Type_Row {
    Particle_Blur_Type type;
    int32_t shader_value;
};
// A blur type missing from this table also yields 0, the same as no blur.
constexpr Blur_Type_Row blur_type_rows[] = {
    {Particle_Blur_Type::Uniform, 1},
    {Particle_Blur_Type::Symmetric, 2},
    {Particle_Blur_Type::Assymmetric, 3},
    {Particle_Blur_Type::Reverse_Assymmetric, 4},
};

// Linear search. An unlisted render type falls back to the first row, camera aligned without a
// fixed size, so it gets no blur and fixed_size 0.
Render_Type_Row render_row(Particle_Render_Type type) {
    for (const Render_Type_Row& row : render_type_rows)
        if (row.type == type) return row;
    return render_type_rows[0];
}

// For example, Velocity_Aligned with Symmetric gives 2, while Camera_Aligned_Fixed_Size with
// Symmetric gives 0 because its row is not velocity aligned.
int32_t shader_blur_type(Particle_Render_Type render, Particle_Blur_Type blur) {
    if (!render_row(render).velocity_aligned) return 0;
    for (const Blur_Type_Row& row : blur_type_rows)
        if (row.type == blur) return row.shader_value;
    return 0;
}

}  // namespace

GPU_Particle_Emitter gpu_particle_emitter_from(const Particles_Emitter_Data& d) {
    GPU_Particle_Emitter e;
    // Percent settings are scaled by 0.01, so a fading rate of 50 becomes 0.5.
    e.fading_rate = d.particles_fading_rate * 0.01f;
    e.velocity_scale = d.particles_velocity_scale * 0.01f;
    e.alpha_att = d.particles_alpha_att * 0.01f;
    e.particles_occlusion = d.particles_occlusion * 0.01f;
    // Roundness is offset by one: 0 percent gives 1.0 and 100 percent gives 2.0.
    e.roundness = d.particles_roundness * 0.01f + 1.0f;
    e.blur_type = shader_blur_type(d.particles_render_type, d.particles_blur_type);
    e.velocity_limit = d.particles_velocity_limit;
    e.sharpness = d.particles_sharpness * 0.01f;
    e.tightness_att = 0;
    // The shader takes the flag as a float, 1.0 or 0.0.
    e.fixed_size = render_row(d.particles_render_type).fixed_size ? 1.0f : 0.0f;
    e.particles_color_filter_type = int32_t(d.particles_color_filter_type);
    e.part_smoke_fading_rate = d.part_smoke_fading_rate * 0.01f;
    e.particles_filter_min = d.particles_filter_min;
    e.particles_filter_max = d.particles_filter_max;
    e.part_flames_fading_rate = d.part_flames_fading_rate * 0.01f;
    e.part_temperature_fading_rate = d.part_temperature_fading_rate * 0.01f;
    e.part_fuel_fading_rate = d.part_fuel_fading_rate * 0.01f;
    e.part_velocity_fading_rate = d.part_velocity_fading_rate * 0.01f;
    e.part_bounce_randomization = d.part_bounce_randomization * 0.01f;
    e.part_tightness = d.part_tightness * 0.01f;
    e.particles_modulation_color = d.particles_modulation_color;
    e.part_display_scale = d.part_display_scale;
    e.part_gravity_intensity = d.part_gravity_intensity;
    e.part_velocity_damping = d.part_velocity_damping * 0.01f;
    e.color_att = d.particles_color_att * 0.01f;
    e.part_colliders_repulsion_distance = d.part_colliders_repulsion_distance;
    e.part_colliders_repulsion_intensity = d.part_colliders_repulsion_intensity;
    e.part_blend_type = int32_t(d.part_blend_type);
    e.flags = d.flags;
    e.part_bound_type = int32_t(d.part_bound_type);
    e.part_ground_type = int32_t(d.part_ground_type);
    e.particles_color_boost = d.particles_color_boost * 0.01f;
    e.curve_fade_id = d.part_curve_fade;
    e.size_curve = d.particles_size_curve;
    e.start_shape = d.start_shape;
    e.num_shapes = d.num_shapes;
    e.seed = d.seed;
    e.part_unfreeze_min_simulation_force = d.part_unfreeze_min_simulation_force;
    e.part_unfreeze_min_particles_force = d.part_unfreeze_min_particles_force;
    return e;
}

Emission_Counts emission_counts(std::span<const Particles_Emitter_Data> emitters, std::vector<double>& remaining,
                                std::vector<bool>& burst_status) {
    Emission_Counts result;
    // The vectors only grow. New emitters start with no carried fraction and the burst switch off,
    // so an emitter first seen with its burst on fires that burst at once.
    if (remaining.size() < emitters.size()) remaining.resize(emitters.size(), 0.0);
    if (burst_status.size() < emitters.size()) burst_status.resize(emitters.size(), false);
    for (size_t i = 0; i < emitters.size(); ++i) {
        const Particles_Emitter_Data& e = emitters[i];
        // The per-second rate is divided by 60 in float. An inactive emitter adds nothing but
        // keeps its carried fraction. With a rate of 90 the step adds 1.5, so successive steps
        // release 1, 2, 1, 2 particles.
        double acc = remaining[i] + (e.part_emitter_active ? double(e.part_emission_rate / 60.0f) : 0.0);
        double whole = std::floor(acc);
        remaining[i] = acc - whole;
        int64_t k = int64_t(whole);
        // The burst is added only on the step the switch turns on, whether or not the emitter is
        // active. Its size is truncated, so 3.9 adds 3, and keeping the switch on adds nothing
        // more.
        if (e.part_emitter_burst && !burst_status[i]) k += int64_t(std::trunc(e.part_emission_burst_size));
        burst_status[i] = e.part_emitter_burst;
        result.counts.push_back(k);
        result.total += k;
    }
    return result;
}

uint32_t particle_gradient_flags(uint32_t flags, std::span<const Particles_Emitter_Data> emitters) {
    // Runs over the smaller of five and the emitter count. Bits of emitters without data keep
    // their incoming value.
    for (int i = 0; i < gradient_emitters && size_t(i) < emitters.size(); ++i) {
        const Particles_Emitter_Data& e = emitters[size_t(i)];
        // Each bit is set or cleared, never left stale. Emitter 0 uses 0x80 and 0x4, emitter 4
        // uses 0x800 and 0x40, so the two families never overlap.
        flags = e.has_initial_color_gradient ? flags | initial_color_gradient_bit(i)
                                             : flags & ~initial_color_gradient_bit(i);
        flags = e.has_color_over_life_gradient ? flags | color_over_life_gradient_bit(i)
                                               : flags & ~color_over_life_gradient_bit(i);
    }
    return flags;
}

}  // namespace fumorant_simulator
