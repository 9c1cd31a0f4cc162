#include "fumorant2/simulator/gpu_particles_physics.h"

#include <algorithm>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/gpu_particles_passes.h"
#include "fumorant2/simulator/profile_block.h"

namespace fumorant_simulator {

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
    set_camera_distance_uniforms(ctx, t);
    run_over_pool(ctx, t, group);
    if (ctx.yield) ctx.yield();
}

}  // namespace fumorant_simulator
