#include "fumorant2/simulator/vorticles.h"

#include <epoxy/gl.h>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "runtime/log.h"

namespace fumorant_simulator {

void init_vorticles(Context& ctx) {
    Profile_Block block("Sim: Vorticles Init");
    bind_ssbo_raw(0, ctx.sim_ctx.ssbo_vorticles);
    runtime::log_info("Init vorticles");
    execute_compute(ctx, Program_Type::Vorticles_Init, {uint32_t(vorticles_pool_size), 1, 1}, false);
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
}

void update_vorticles(Context& ctx) {
    Profile_Block block("Sim: Vorticles Update");
    const Simulation_Context& s = ctx.sim_ctx;
    bind_ssbo_raw(0, s.ssbo_vorticles);
    texture_chain_bind_texture(ctx.textures[size_t(Texture_Name::Velocity)], 0, 0);
    Program_Type p = Program_Type::Vorticles_Update;
    set_uniform_f32x3(ctx, p, "sim_size", {float(s.num_voxels[0]), float(s.num_voxels[1]), float(s.num_voxels[2])});
    set_uniform_f32(ctx, p, "frame_duration", 1.0f / 60);
    set_uniform_i32(ctx, p, "frame_count", int32_t(int64_t(s.vorticles_seed) + s.frameID));
    set_uniform_i32(ctx, p, "vorticles_count", s.vorticles_count);
    set_uniform_f32(ctx, p, "vorticles_min_size", s.vorticles_min_size);
    set_uniform_f32(ctx, p, "vorticles_max_size", s.vorticles_max_size);
    set_uniform_f32(ctx, p, "vorticles_ramp", s.vorticles_ramp);
    set_uniform_f32(ctx, p, "vorticles_min_velocity", s.vorticles_min_velocity);
    set_uniform_f32(ctx, p, "vorticles_max_velocity", s.vorticles_max_velocity);
    set_uniform_f32(ctx, p, "vorticles_min_push_velocity", s.vorticles_min_push_velocity);
    set_uniform_f32(ctx, p, "vorticles_max_push_velocity", s.vorticles_max_push_velocity);
    set_uniform_f32(ctx, p, "vorticles_min_life", s.vorticles_min_life);
    set_uniform_f32(ctx, p, "vorticles_max_life", s.vorticles_max_life);
    set_uniform_f32(ctx, p, "vorticles_advection", s.vorticles_advection);
    set_uniform_f32(ctx, p, "vorticles_damping", s.vorticles_damping);
    set_uniform_i32(ctx, p, "vorticles_spawn_position_type", s.vorticles_spawn_position_type);
    set_uniform_i32(ctx, p, "vorticles_spawn_rotation_type", s.vorticles_spawn_rotation_type);
    set_uniform_i32(ctx, p, "vorticles_spawn_rotation_axis", s.vorticles_spawn_rotation_axis);
    set_uniform_f32x3(ctx, p, "vorticles_orientation_const", s.vorticles_orientation_const);
    set_uniform_bool(ctx, p, "vorticles_invert_rotation_axis", s.vorticles_invert_rotation_axis);
    set_uniform_bool(ctx, p, "vorticles_randomize_rotation_axis", s.vorticles_randomize_rotation_axis);
    set_uniform_f32x3(ctx, p, "vorticles_randomize_position", s.vorticles_randomize_position);
    set_uniform_f32(ctx, p, "vorticles_randomize_orientation", s.vorticles_randomize_orientation);
    set_uniform_i32(ctx, p, "vorticles_size_spreading", s.vorticles_size_spreading);
    const float params[] = {s.vorticles_param0, s.vorticles_param1, s.vorticles_param2, s.vorticles_param3,
                            s.vorticles_param4, s.vorticles_param5, s.vorticles_param6, s.vorticles_param7};
    static constexpr const char* param_names[] = {"vorticles_param0", "vorticles_param1", "vorticles_param2",
                                                  "vorticles_param3", "vorticles_param4", "vorticles_param5",
                                                  "vorticles_param6", "vorticles_param7"};
    for (size_t i = 0; i < 8; ++i) set_uniform_f32(ctx, p, param_names[i], params[i]);
    set_uniform_f32x3(ctx, p, "vorticles_position", s.vorticles_position);
    set_uniform_f32x4(ctx, p, "vorticles_rotation", s.vorticles_rotation);
    set_uniform_bool(ctx, p, "vorticles_surface", s.vorticles_surface);
    execute_compute(ctx, p, {uint32_t(vorticles_pool_size), 1, 1}, false);
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
}

void inject_vorticles(Context& ctx) {
    Profile_Block block("Sim: Vorticles Injection");
    const Simulation_Context& s = ctx.sim_ctx;
    const Texture_Swap_Chain& velocity = ctx.textures[size_t(Texture_Name::Velocity)];
    bind_ssbo_raw(0, s.ssbo_vorticles);
    texture_chain_bind_texture(velocity, 0, 0);
    texture_chain_bind_image(velocity, 0, 0);
    Program_Type p = Program_Type::Vorticles_Injection;
    set_uniform_i32(ctx, p, "u_vorticles_count", s.vorticles_count);
    set_uniform_f32(ctx, p, "u_vorticles_ramp", s.vorticles_ramp);
    execute_compute(ctx, p, velocity.size, true);
}

}  // namespace fumorant_simulator
