#include "fumorant2/simulator/injection.h"

#include <fmt/format.h>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/fluid_step.h"
#include "fumorant2/simulator/shape_list_buffers.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/uniform_records.h"
#include "runtime/log.h"

namespace fumorant_simulator {

namespace {

using N = Texture_Name;

void set_uniforms_advect(Context& ctx, Program_Type program) {
    set_uniform_fields(ctx, program, ctx.sim_ctx.advection_uniforms.sim, "sim_");
    set_uniforms_emitters(ctx, program);
}

}  // namespace

void set_uniforms_emitters(Context& ctx, Program_Type program) {
    const auto& adv = ctx.sim_ctx.advection_uniforms;
    for (size_t i = 0; i < adv.emitter.size(); ++i)
        set_uniform_fields(ctx, program, adv.emitter[i], fmt::format("emitter[{}].", i));
    set_uniform_i32(ctx, program, "emitterCount", adv.emitterCount);
}

void inject_pass(Context& ctx, Program_Type program, bool upscaled) {
    auto& sim = ctx.sim_ctx;
    upload_distance_ops(sim.ssbo_distance_fields, sim.uniforms_distance_ops, 0);
    upload_forces(sim.ssbo_forces, sim.uniforms_forces, 1);
    upload_particles(sim);
    bind_program(ctx, program);
    set_uniforms_advect(ctx, program);
    set_uniform_f32(ctx, program, "time_in_seconds", float(sim.simulation_time));
    set_uniform_i32(ctx, program, "advectionMode", upscaled ? 2 : 3);
    std::array<float, 3> origin{};
    for (int i = 0; i < 3; ++i)
        origin[i] = sim.voxel_size != 0 ? sim.zero_position_in_units[i] / sim.voxel_size : 0;
    set_uniform_f32x3(ctx, program, "pressure_offset", origin);
    const N voxels = upscaled ? N::Advection_Upscaled : N::Advection;
    texture_bind_texture(ctx, N::Velocity, 0, 0);
    texture_bind_texture(ctx, voxels, 1, 0);
    texture_bind_texture(ctx, N::Vector_Field, 2, 0);
    texture_bind_texture(ctx, N::Particle_System, 3, 0);
    texture_bind_texture(ctx, N::Mask_Texture, 4, 0);
    for (uint32_t i = 0; i < 4; ++i) {
        texture_bind_texture(ctx, N(uint32_t(N::Animation_SDF_Velocity0) + i), 5 + i, 0);
        texture_bind_texture(ctx, N(uint32_t(N::Animation_Mask0) + i), 9 + i, 0);
    }
    if (upscaled) texture_bind_texture(ctx, N::Collision0, 13, 0);
    texture_bind_image(ctx, N::Velocity, 0, 0);
    texture_bind_image(ctx, voxels, 1, 0);
    texture_bind_image(ctx, N::Extra_Divergence, 2, 0);
    auto extent = ctx.textures[size_t(N::Velocity)].size;
    if (upscaled)
        for (auto& e : extent) e *= upscale_factor(sim.upscaling);
    execute_compute(ctx, program, extent, true);
}

void report_shape_depth(Context& ctx, bool injectable) {
    if (injectable) {
        ctx.shape_depth_reported = false;
        return;
    }
    if (ctx.shape_depth_reported) return;
    ctx.shape_depth_reported = true;
    runtime::log_error("Emitter shapes nested {} deep: at most 21 levels can be injected; injection, forces and "
                       "buoyancy are skipped",
                       ctx.sim_ctx.uniforms_distance_ops_max_depth);
}

}  // namespace fumorant_simulator
