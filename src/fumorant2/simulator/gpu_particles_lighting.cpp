#include "fumorant2/simulator/gpu_particles_lighting.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/gpu_particles_passes.h"
#include "fumorant2/simulator/gpu_particles_physics.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/storage_buffers.h"

namespace fumorant_simulator {

void do_GPU_particles_lighting(Context& ctx, Capture_Type capture) {
    Simulation_Context& s = ctx.sim_ctx;
    if (!s.particles_data.has_particles || s.particles_data.main_rendering_mode == Main_Rendering_Mode::Volumetric)
        return;
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    std::optional<Program_Type> type =
        depth_variant_or_warn(Program_Type::Particles_Lighting_2, s.uniforms_distance_ops_particles_max_depth,
                              p.lighting_depth_warned, "particle emitters' shapes", "particles are not lit");
    if (!type) return;
    Profile_Block scope("Particles: Lighting");
    Program_Type t = *type;
    bind_program(ctx, t);
    bind_chain_if_made(ctx, Texture_Name::Shadow, 0);
    bind_chain_if_made(ctx, Texture_Name::Gradient_Array_Texture, 1);
    bind_chain_if_made(ctx, Texture_Name::Mip0, 2);
    set_uniform_u32(ctx, t, "gradient_flags", s.uniforms_gradients.gradient_flags);
    set_particle_bounds_uniforms(ctx, t);
    set_uniform_f32(ctx, t, "lighting_quality_multiplier",
                    1.0f / float(std::max<int32_t>(s.lighting_quality_multiplier, 1)));
    bool light_capture = capture == Capture_Type::Direct_Light || capture == Capture_Type::Ambient_Light;
    set_uniform_f32(ctx, t, "emissive_injection", light_capture ? 0.0f : 1.0f);
    int64_t group = std::max<int64_t>(s.particles_data.part_trail_group, 1);
    set_uniform_i32(ctx, t, "part_trail_group", int32_t(group));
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
}

}  // namespace fumorant_simulator
