/*
 * Runs the advection block of a simulation step on the GPU. do_advect extrapolates collider
 * voxels, advects the base grid and, unless the fast upscaler is chosen, the upscaled grid,
 * rotates the texture chains, then runs injection when a program for it exists. advect chooses how
 * a program runs: directly, or, when idle work is skipped and a boxed variant exists, as that
 * variant followed by the full program through an indirect dispatch whose group counts the boxed
 * pass wrote. Two indirect-argument buffers in ctx, index 0 for the base grid and 1 for the
 * upscaled one, are made on first use and reused.
 */
#include "fumorant2/simulator/advection.h"

#include <epoxy/gl.h>

#include <string_view>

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

// Rows of default_programs with this first file are the advection programs;
// boxed_advection_program matches on it.
constexpr std::string_view advection_source = "shaders/Simulation/cs_advect_only.glsl";

std::array<float, 3> to_f32(std::array<double, 3> v) { return {float(v[0]), float(v[1]), float(v[2])}; }

// Zeroes the pass's indirect arguments for the full program and binds them; false when
// the buffer could not be made (logged), and nothing is written there.
bool bind_full_dispatch(Context& ctx, bool upscaled) {
    uint32_t& buffer = ctx.ssbo_advection_full_dispatch[upscaled ? 1 : 0];
    // Made on first use; later passes clear the previous counts, so a pass whose groups all fit
    // leaves zero groups to dispatch.
    if (buffer == 0) {
        // The program's uvec3, padded to the 16 bytes std430 aligns it to.
        const std::optional<uint32_t> made = create_ssbo(4 * sizeof(uint32_t));
        if (!made) return false;
        buffer = *made;
    } else {
        clear_ssbo_whole(buffer);
    }
    bind_ssbo_raw(0, buffer);
    return true;
}

// Uniforms, textures and images of one pass; the voxel data it writes.
N bind_advection(Context& ctx, Program_Type program, bool upscaled) {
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
        // Motion in base-grid voxels per step, 0 rather than a division when voxel_size is 0. With
        // dt 0.04, advection_offset 1 and voxel_size 0.1 it is 0.4; upscaled by 2 on a 64-voxel
        // axis, offset is 0.8, offset_scaled 0.00625, dt_scaled 0.0625 and voxel_voxels 128.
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
    // Only the base pass advects velocity, so only it sets the velocity limiter.
    if (!upscaled)
        set_uniform_bool(ctx, program, "u_limit_velocity",
                         sim.velocity_advection_mode == Advection_Mode::Cubic && sim.velocity_limiting);
    set_uniform_bool(ctx, program, "u_skip_empty", ctx.skip_idle_work);
    const N voxels = upscaled ? N::Advection_Upscaled : N::Advection;
    // Offset 0 of each chain is read as textures on units 0 and 1; offset 1 is bound as images on
    // the same units for writing.
    texture_bind_texture(ctx, N::Velocity, 0, 0);
    texture_bind_texture(ctx, voxels, 1, 0);
    texture_bind_image(ctx, N::Velocity, 0, 1);
    texture_bind_image(ctx, voxels, 1, 1);
    return voxels;
}

// The full program over the groups the boxed pass asked for: the whole grid or none. The
// counts stay on the GPU; reading them back would wait for the pass to finish.
void run_full_program_where_asked(Context& ctx, Program_Type full, bool upscaled) {
    // Rebinds the full program with the same uniforms and textures the boxed pass had.
    bind_advection(ctx, full, upscaled);
    glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, ctx.ssbo_advection_full_dispatch[upscaled ? 1 : 0]);
    // The boxed pass wrote the arguments, and its image stores come before these.
    glMemoryBarrier(GL_COMMAND_BARRIER_BIT | GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);
    glDispatchComputeIndirect(0);
    // As execute_compute's barrier: image stores visible to the next pass's fetches.
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT);
}

}  // namespace

std::optional<Program_Type> boxed_advection_program(Program_Type full, Simulation_Mode mode) {
    const Program_Row& row = default_programs[size_t(full)];
    // Only advection rows with consts[4] set have a boxed variant; the variant itself carries
    // consts[4] 0.
    if (row.first_file != advection_source || row.consts[4] == 0) return std::nullopt;
    const bool voxel_cubic = row.consts[0] == 1;
    // With consts[0] not 1 and consts[1] 0 there is none, the linear case.
    if (!voxel_cubic && row.consts[1] == 0) return std::nullopt;
    std::array<int64_t, 8> consts = row.consts;
    consts[4] = 0;
    // consts[5] is 1 only for voxel-cubic programs in combustion mode; the variant is the row
    // whose source and all eight consts match exactly.
    consts[5] = voxel_cubic && mode == Simulation_Mode::Combustion ? 1 : 0;
    for (const Program_Row& r : default_programs)
        if (r.first_file == advection_source && r.consts == consts) return r.type;
    return std::nullopt;
}

bool advect_pass(Context& ctx, Program_Type program, bool upscaled) {
    const N voxels = bind_advection(ctx, program, upscaled);
    const bool bound = bind_full_dispatch(ctx, upscaled);
    // The dispatch covers the voxel texture's size and runs even when the buffer could not be
    // made.
    execute_compute(ctx, program, ctx.textures[size_t(voxels)].size, true);
    return bound;
}

void advect(Context& ctx, Program_Type full, bool upscaled) {
    const std::optional<Program_Type> boxed = boxed_advection_program(full, ctx.sim_ctx.simulation_mode);
    // The && stops before advect_pass when idle work is not skipped or no variant exists; if the
    // boxed pass ran but its buffer could not be made, the else branch runs the full program after
    // it, so every group is still finished.
    if (ctx.skip_idle_work && boxed && advect_pass(ctx, *boxed, upscaled))
        run_full_program_where_asked(ctx, full, upscaled);
    else
        advect_pass(ctx, full, upscaled);
}

void do_advect(Context& ctx) {
    const auto& sim = ctx.sim_ctx;
    const bool upscaling = sim.upscaling != Upscaler_Setting::None;
    const bool upscale_pass = upscaling && !sim.fast_upscaler;
    Profile_Block block("Sim: Advection");
    {
        Profile_Block extrapolate("Extrapolate Collider Voxel Data");
        // Scale 1 for the base grid; its chain is rotated before advection binds it.
        extrapolate_collider_voxels(ctx, N::Advection, 1);
        rotate_texture_chain(ctx.textures[size_t(N::Advection)]);
    }
    // The upscaled voxel data is extrapolated whenever upscaling is on, even with the fast
    // upscaler, which skips the upscaled advection pass below.
    if (upscaling) {
        Profile_Block extrapolate("Extrapolate UpscaledCollider Voxel Data");
        extrapolate_collider_voxels(ctx, N::Advection_Upscaled, int32_t(upscale_factor(sim.upscaling)));
        rotate_texture_chain(ctx.textures[size_t(N::Advection_Upscaled)]);
    }
    {
        Profile_Block only("Sim: Only Advection");
        {
            Profile_Block forwards("Sim: Advect Only Forwards");
            advect(ctx, advection_program(sim.voxel_advection_mode, sim.velocity_advection_mode,
                                          sim.advection_accuracy, false),
                   false);
        }
        if (upscale_pass) {
            Profile_Block upscale("Sim: Only Advect Upscale");
            advect(ctx, advection_program(sim.voxel_advection_mode, sim.velocity_advection_mode,
                                          sim.advection_accuracy, true),
                   true);
        }
        // Rotated once both passes ran; the upscaled chain only when its pass ran.
        rotate_texture_chain(ctx.textures[size_t(N::Velocity)]);
        rotate_texture_chain(ctx.textures[size_t(N::Advection)]);
        if (upscale_pass) rotate_texture_chain(ctx.textures[size_t(N::Advection_Upscaled)]);
    }
    const auto program = injection_program(sim.simulation_mode, sim.uniforms_distance_ops_max_depth);
    // Reported before the check, so a missing injection program is recorded too; without one the
    // injection passes are skipped.
    report_shape_depth(ctx, program.has_value());
    if (!program) return;
    Profile_Block non("Sim: Non Advection");
    // Cleared when it exists, and bound at index 3 for the injection passes either way.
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
