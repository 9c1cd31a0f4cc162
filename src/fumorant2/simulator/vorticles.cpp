/*
 * Drives a pool of vorticles held in the storage buffer `ssbo_vorticles`, which each step binds at
 * index 0 itself. Init and update dispatch one invocation per pool slot. Each ends with a storage
 * barrier, so later passes see the written entries. Injection dispatches one invocation per
 * velocity voxel and adds into Velocity in place. Rendering draws the whole pool into the opaque
 * target through a vertex program that reads the same buffer, after a barrier covering both image
 * and storage writes. The required order each frame is update, then inject, then render.
 */
#include "fumorant2/simulator/vorticles.h"

#include <epoxy/gl.h>

#include <cmath>

#include "fumorant2/simulator/attributeless_draw.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/geometry_render.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "runtime/log.h"

namespace fumorant_simulator {

void init_vorticles(Context& ctx) {
    Profile_Block block("Sim: Vorticles Init");
    bind_ssbo_raw(0, ctx.sim_ctx.ssbo_vorticles);
    runtime::log_info("Init vorticles");
    // One invocation per slot of the full pool, not just `vorticles_count`, so every slot is
    // emptied.
    execute_compute(ctx, Program_Type::Vorticles_Init, {uint32_t(vorticles_pool_size), 1, 1}, false);
    // Makes the written entries visible to the storage reads of the next update or render.
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
}

void update_vorticles(Context& ctx) {
    Profile_Block block("Sim: Vorticles Update");
    const Simulation_Context& s = ctx.sim_ctx;
    bind_ssbo_raw(0, s.ssbo_vorticles);
    texture_chain_bind_texture(ctx.textures[size_t(Texture_Name::Velocity)], 0, 0);
    Program_Type p = Program_Type::Vorticles_Update;
    set_uniform_f32x3(ctx, p, "sim_size", {float(s.num_voxels[0]), float(s.num_voxels[1]), float(s.num_voxels[2])});
    // A fixed step of 1/60 second, not the measured frame time.
    set_uniform_f32(ctx, p, "frame_duration", 1.0f / 60);
    // The seed is widened to 64 bits before `frameID` is added, so the sum does not overflow
    // before the cast down to 32 bits. For example, seed 5 at frame 100 gives 105.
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
    // Parallel to `params`: the loop below pairs the two arrays by index, so their orders must
    // match.
    static constexpr const char* param_names[] = {"vorticles_param0", "vorticles_param1", "vorticles_param2",
                                                  "vorticles_param3", "vorticles_param4", "vorticles_param5",
                                                  "vorticles_param6", "vorticles_param7"};
    for (size_t i = 0; i < 8; ++i) set_uniform_f32(ctx, p, param_names[i], params[i]);
    set_uniform_f32x3(ctx, p, "vorticles_position", s.vorticles_position);
    set_uniform_f32x4(ctx, p, "vorticles_rotation", s.vorticles_rotation);
    set_uniform_bool(ctx, p, "vorticles_surface", s.vorticles_surface);
    execute_compute(ctx, p, {uint32_t(vorticles_pool_size), 1, 1}, false);
    // The injection and render that follow read the entries just written.
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
}

void inject_vorticles(Context& ctx) {
    Profile_Block block("Sim: Vorticles Injection");
    const Simulation_Context& s = ctx.sim_ctx;
    const Texture_Swap_Chain& velocity = ctx.textures[size_t(Texture_Name::Velocity)];
    bind_ssbo_raw(0, s.ssbo_vorticles);
    texture_chain_bind_texture(velocity, 0, 0);
    // Velocity offset 0 is both read as a texture and written as an image, so the swirl adds to
    // the field in place.
    texture_chain_bind_image(velocity, 0, 0);
    Program_Type p = Program_Type::Vorticles_Injection;
    set_uniform_i32(ctx, p, "u_vorticles_count", s.vorticles_count);
    set_uniform_f32(ctx, p, "u_vorticles_ramp", s.vorticles_ramp);
    // One invocation per velocity voxel, covering the whole grid.
    execute_compute(ctx, p, velocity.size, true);
}

namespace {

// A zero vector is returned as is, avoiding division by zero. For example, (3, 0, 4) gives (0.6,
// 0, 0.8).
std::array<float, 3> normalised(std::array<float, 3> v) {
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return l > 0 ? std::array<float, 3>{v[0] / l, v[1] / l, v[2] / l} : v;
}

void do_GPU_vorticles_render(Context& ctx) {
    Profile_Block block("Partiles: Vorticles Render");
    const Simulation_Context& s = ctx.sim_ctx;
    constexpr Program_Type p = Program_Type::Vorticles_Render;
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // ONE and ZERO make each fragment replace what is under it. Blending is enabled here and
    // disabled at the end of the function.
    glBlendFunc(GL_ONE, GL_ZERO);
    glEnable(GL_DEPTH_TEST);
    bind_program(ctx, p);
    set_uniform_f32x4x4(ctx, p, "M", s.model_mat);
    set_uniform_f32x4x4(ctx, p, "PVM", s.pvm_mat);
    set_uniform_f32x3(ctx, p, "cam_f", normalised(s.cam_f));
    set_uniform_f32x3(ctx, p, "cam_u", normalised(s.cam_u));
    set_uniform_f32x3(ctx, p, "cam_r", normalised(s.cam_r));
    std::array<float, 3> cam_pos{};
    // The camera position scaled by the voxel size, shifted by half the grid's extent, less the
    // zero position. With a voxel size of 0.1, 128 voxels, a camera at 0 and a zero position of 0,
    // this gives 6.4.
    for (size_t a = 0; a < 3; ++a)
        cam_pos[a] = s.voxel_size * s.cam_pos[a] + 0.5f * s.voxel_size * float(s.num_voxels[a]) -
                     s.zero_position_in_units[a];
    set_uniform_f32x3(ctx, p, "cam_pos", cam_pos);
    set_uniform_f32(ctx, p, "display_scale", 1);
    set_uniform_i32(ctx, p, "particles_count", s.vorticles_count);
    set_uniform_f32(ctx, p, "to_voxel_scale", 1 / s.voxel_size);
    set_uniform_f32(ctx, p, "voxel_size", s.voxel_size);
    set_uniform_f32x3(ctx, p, "center_pos", s.zero_position_in_units);
    bind_ssbo_raw(0, s.ssbo_vorticles);
    // The pool size, not the live count, goes to the draw. The live count reaches the shader as
    // `particles_count`.
    draw_triangles_without_attributes(0, 18, int32_t(vorticles_pool_size));
    glDisable(GL_BLEND);
}

}  // namespace

void do_render_vorticles(Context& ctx, bool& cleared) {
    Profile_Block block("Render: Show Vorticles");
    // Makes the update's storage writes and the injection's image writes visible before the pool
    // is drawn.
    glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT);
    bind_opaque_target(ctx, cleared);
    do_GPU_vorticles_render(ctx);
    // Restores the default framebuffer after `bind_opaque_target` changed it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace fumorant_simulator
