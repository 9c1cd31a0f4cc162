#include "fumorant2/simulator/advection.h"

#include "fumorant2/simulator/collision.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/fluid_step.h"
#include "fumorant2/simulator/injection.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_access.h"

namespace fumorant_simulator {

namespace {

using N = Texture_Name;

std::array<float, 3> to_f32(std::array<double, 3> v) { return {float(v[0]), float(v[1]), float(v[2])}; }

}  // namespace

void advect_pass(Context& ctx, Program_Type program, bool upscaled) {
    const auto& sim = ctx.sim_ctx;
    const auto& u = sim.advection_uniforms.sim;
    const double f = upscaled ? upscale_factor(sim.upscaling) : 1;
    const double dt = u.dt;
    const double h = sim.voxel_size;
    std::array<double, 3> n, dt_scaled, uvw_scale, offset, offset_scaled;
    std::array<int32_t, 3> voxel_voxels;
    for (int i = 0; i < 3; ++i) {
        n[i] = u.num_voxels[i];
        dt_scaled[i] = 100 * dt / n[i];
        uvw_scale[i] = 1 / n[i];
        const double motion = h != 0 ? dt * u.advection_offset[i] / h : 0;
        offset[i] = f * motion;
        offset_scaled[i] = motion / n[i];
        voxel_voxels[i] = int32_t(f * n[i]);
    }
    bind_program(ctx, program);
    set_uniform_i32x3(ctx, program, "u_num_velocity_voxels", u.num_voxels);
    set_uniform_i32x3(ctx, program, "u_num_voxel_voxels", voxel_voxels);
    set_uniform_f32x3(ctx, program, "u_dt_scaled", to_f32(dt_scaled));
    set_uniform_f32(ctx, program, "u_dt", float(100 * dt));
    set_uniform_f32x3(ctx, program, "u_uvw_scale", to_f32(uvw_scale));
    set_uniform_f32x3(ctx, program, "u_advection_offset", to_f32(offset));
    set_uniform_f32x3(ctx, program, "u_advection_offset_scaled", to_f32(offset_scaled));
    set_uniform_f32(ctx, program, "u_upscale_scale", float(f));
    set_uniform_f32(ctx, program, "u_inverse_upscale_scale", float(1 / f));
    set_uniform_bool(ctx, program, "u_colored_smoke_mode", sim.simulation_mode == Simulation_Mode::Colored_Smoke);
    set_uniform_bool(ctx, program, "u_limit_voxels",
                     sim.voxel_advection_mode == Advection_Mode::Cubic && sim.voxel_limiting);
    if (!upscaled)
        set_uniform_bool(ctx, program, "u_limit_velocity",
                         sim.velocity_advection_mode == Advection_Mode::Cubic && sim.velocity_limiting);
    set_uniform_bool(ctx, program, "u_skip_empty", ctx.skip_idle_work);
    const N voxels = upscaled ? N::Advection_Upscaled : N::Advection;
    texture_bind_texture(ctx, N::Velocity, 0, 0);
    texture_bind_texture(ctx, voxels, 1, 0);
    texture_bind_image(ctx, N::Velocity, 0, 1);
    texture_bind_image(ctx, voxels, 1, 1);
    execute_compute(ctx, program, ctx.textures[size_t(voxels)].size, true);
}

void do_advect(Context& ctx) {
    const auto& sim = ctx.sim_ctx;
    const bool upscaling = sim.upscaling != Upscaler_Setting::None;
    const bool upscale_pass = upscaling && !sim.fast_upscaler;
    Profile_Block block("Sim: Advection");
    {
        Profile_Block extrapolate("Extrapolate Collider Voxel Data");
        extrapolate_collider_voxels(ctx, N::Advection, 1);
        rotate_texture_chain(ctx.textures[size_t(N::Advection)]);
    }
    if (upscaling) {
        Profile_Block extrapolate("Extrapolate UpscaledCollider Voxel Data");
        extrapolate_collider_voxels(ctx, N::Advection_Upscaled, int32_t(upscale_factor(sim.upscaling)));
        rotate_texture_chain(ctx.textures[size_t(N::Advection_Upscaled)]);
    }
    {
        Profile_Block only("Sim: Only Advection");
        {
            Profile_Block forwards("Sim: Advect Only Forwards");
            advect_pass(ctx, advection_program(sim.voxel_advection_mode, sim.velocity_advection_mode,
                                               sim.advection_accuracy, false),
                        false);
        }
        if (upscale_pass) {
            Profile_Block upscale("Sim: Only Advect Upscale");
            advect_pass(ctx, advection_program(sim.voxel_advection_mode, sim.velocity_advection_mode,
                                               sim.advection_accuracy, true),
                        true);
        }
        rotate_texture_chain(ctx.textures[size_t(N::Velocity)]);
        rotate_texture_chain(ctx.textures[size_t(N::Advection)]);
        if (upscale_pass) rotate_texture_chain(ctx.textures[size_t(N::Advection_Upscaled)]);
    }
    const auto program = injection_program(sim.simulation_mode, sim.uniforms_distance_ops_max_depth);
    report_shape_depth(ctx, program.has_value());
    if (!program) return;
    Profile_Block non("Sim: Non Advection");
    if (sim.ssbo_bounds_reduction != 0) clear_ssbo_whole(sim.ssbo_bounds_reduction);
    bind_ssbo_raw(3, sim.ssbo_bounds_reduction);
    {
        Profile_Block forwards("Sim: Non Advect Forwards");
        inject_pass(ctx, *program, false);
    }
    if (upscale_pass) {
        Profile_Block upscale("Sim: Non Advect Upscale");
        inject_pass(ctx, *program, true);
    }
}

}  // namespace fumorant_simulator
