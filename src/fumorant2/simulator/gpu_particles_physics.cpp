#include "fumorant2/simulator/gpu_particles_physics.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/gpu_particles_passes.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/storage_buffers.h"

namespace fumorant_simulator {

Camera_Distance_Range camera_distance_range(const Simulation_Context& s) {
    std::array<float, 3> extent{}, k{};
    float radius = 0;
    for (size_t a = 0; a < 3; ++a) {
        extent[a] = float(s.num_voxels[a]) * s.voxel_size;
        radius = std::max(radius, extent[a] / 2);
        k[a] = s.cam_pos[a] * s.voxel_size;
    }
    float d = std::sqrt(k[0] * k[0] + k[1] * k[1] + k[2] * k[2]);
    Camera_Distance_Range r;
    for (size_t a = 0; a < 3; ++a) r.camera_position_fixed[a] = k[a] + extent[a] / 2 - s.zero_position_in_units[a];
    r.min_dist = std::max(d - radius, 0.0f);
    r.inv_range_dist = 1.0f / ((radius + d) - r.min_dist);
    return r;
}

void do_GPU_particles_physics(Context& ctx) {
    Simulation_Context& s = ctx.sim_ctx;
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    std::optional<Program_Type> type =
        depth_variant_or_warn(Program_Type::Particles_Physics_2, s.uniforms_distance_ops_colliders_max_depth,
                              p.physics_depth_warned, "colliders' shapes", "particles do not move");
    if (!type) return;
    Profile_Block scope("Particles: Physics");
    Program_Type t = *type;
    bind_program(ctx, t);
    bind_chain_if_made(ctx, Texture_Name::Velocity, 0);
    bind_chain_if_made(ctx, Texture_Name::Curve_Array_Texture, 11);
    set_particle_bounds_uniforms(ctx, t);
    int64_t group = std::max<int64_t>(s.particles_data.part_trail_group, 1);
    set_uniform_i32(ctx, t, "part_trail_group", int32_t(group));
    set_uniform_f32(ctx, t, "part_simulation_connected", s.particles_data.part_simulation_connected);
    set_uniform_f32(ctx, t, "delta_time", s.timestep > 0 ? 1.0f / s.timestep : 0.0f);
    Camera_Distance_Range range = camera_distance_range(s);
    set_uniform_f32x3(ctx, t, "camera_position_fixed", range.camera_position_fixed);
    set_uniform_f32(ctx, t, "min_dist", range.min_dist);
    set_uniform_f32(ctx, t, "inv_range_dist", range.inv_range_dist);
    bind_ssbo_raw(0, p.ssbo);
    bind_ssbo_raw(1, p.ssbo_limited);
    update_ssbo_offset(p.ssbo_emitter, std::span<const GPU_Particle_Emitter>(s.gpu_particles_emitters_data), 2);
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
    execute_compute(ctx, t, {uint32_t(p.pool_size / group), 1, 1}, true);
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
    if (ctx.yield) ctx.yield();
}

}  // namespace fumorant_simulator
