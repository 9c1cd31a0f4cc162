/*
 * Advances the particle pool by one physics step on the GPU. The program variant comes from the
 * depth of the colliders' shape stack. It then binds up to twelve texture chains, sets bounds,
 * trail, collider and camera uniforms, and uploads the shape and force lists before running over
 * the pool. The step is skipped entirely when the stack is too deep or any list upload fails.
 */
#include "fumorant2/simulator/gpu_particles_physics.h"

#include <algorithm>

#include "fumorant2/simulator/collision.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/gpu_particles_passes.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/shape_list_buffers.h"
#include "fumorant2/simulator/storage_buffers.h"

namespace fumorant_simulator {

namespace {

// Copies the trail settings into the program. The group size comes from the caller rather than
// from the settings, so the already clamped value is the one the program sees.
void set_trail_uniforms(Context& ctx, Program_Type t, int64_t group) {
    const Particles_Data& d = ctx.sim_ctx.particles_data;
    set_uniform_i32(ctx, t, "part_trail_group", int32_t(group));
    set_uniform_i32(ctx, t, "part_trail_folding", int32_t(d.part_trail_folding));
    set_uniform_f32(ctx, t, "part_trail_inertia", d.part_trail_inertia);
    set_uniform_f32(ctx, t, "part_trail_inverted_ramp", d.part_trail_inverted_ramp);
    set_uniform_f32(ctx, t, "part_trail_sphere_radius", d.part_trail_sphere_radius);
    set_uniform_f32(ctx, t, "part_trail_sphere_stretch", d.part_trail_sphere_stretch);
    set_uniform_i32(ctx, t, "part_trail_type", int32_t(d.part_trail_type));
}

// The shape lists and forces the program reads, uploaded afresh at bindings 3 to 7.
bool upload_shape_lists(Simulation_Context& s) {
    // The `||` chain stops at the first failing upload, so later lists are not uploaded and the
    // caller skips the dispatch. The particle list at binding 6 goes last and only after all four
    // succeed.
    if (!upload_distance_ops(s.ssbo_distance_fields_particles, s.uniforms_distance_ops_particles, 3) ||
        !upload_distance_ops(s.ssbo_distance_fields, s.uniforms_distance_ops, 4) ||
        !upload_distance_ops(s.ssbo_distance_fields_collider, s.uniforms_distance_ops_colliders, 5) ||
        !upload_forces(s.ssbo_forces, s.uniforms_particles_forces, 7))
        return false;
    update_ssbo_offset(s.ssbo_particles, std::span<const Particle_GPU>(s.uniforms_particles), 6);
    return true;
}

}  // namespace

void do_GPU_particles_physics(Context& ctx) {
    Simulation_Context& s = ctx.sim_ctx;
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    // A collider stack deeper than the largest variant gives no program. The function then returns
    // before binding anything, after one warning for that stretch of frames.
    std::optional<Program_Type> type =
        depth_variant_or_warn(Program_Type::Particles_Physics_2, s.uniforms_distance_ops_colliders_max_depth,
                              p.physics_depth_warned, "colliders' shapes", "particles do not move");
    if (!type) return;
    Profile_Block scope("Particles: Physics");
    Program_Type t = *type;
    bind_program(ctx, t);
    // The array index is the sampler unit, so reordering this list moves a texture to another
    // unit. A chain not yet made leaves its unit unbound.
    constexpr Texture_Name textures[] = {
        Texture_Name::Velocity,         Texture_Name::Mip0,
        Texture_Name::Animation_SDF_Velocity0, Texture_Name::Animation_SDF_Velocity1,
        Texture_Name::Animation_SDF_Velocity2, Texture_Name::Animation_SDF_Velocity3,
        Texture_Name::Animation_Mask0,  Texture_Name::Animation_Mask1,
        Texture_Name::Animation_Mask2,  Texture_Name::Animation_Mask3,
        Texture_Name::Vector_Field,     Texture_Name::Curve_Array_Texture};
    for (uint32_t unit = 0; unit < std::size(textures); ++unit) bind_chain_if_made(ctx, textures[unit], unit);
    set_particle_bounds_uniforms(ctx, t);
    // A trail group of 0 or less is treated as 1, so the pool is still run once per particle.
    int64_t group = std::max<int64_t>(s.particles_data.part_trail_group, 1);
    set_trail_uniforms(ctx, t, group);
    set_uniform_f32(ctx, t, "part_simulation_connected", s.particles_data.part_simulation_connected);
    set_uniform_i32(ctx, t, "forces_count", int32_t(s.uniforms_particles_forces.size()));
    // The reciprocal of the timestep. A timestep of zero or below gives 0 instead of a division by
    // zero.
    set_uniform_f32(ctx, t, "delta_time", s.timestep > 0 ? 1.0f / s.timestep : 0.0f);
    set_uniforms_colliders(ctx, t);
    set_camera_distance_uniforms(ctx, t);
    if (!upload_shape_lists(s)) return;
    run_over_pool(ctx, t, group);
    if (ctx.yield) ctx.yield();
}

}  // namespace fumorant_simulator
