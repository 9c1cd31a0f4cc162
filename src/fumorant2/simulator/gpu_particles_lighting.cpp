/*
 * Refreshes the particles' display colours and sort keys. It picks the lighting program variant
 * that fits the emitters' shape depth, binds the shadow, gradient and mip textures it samples, and
 * sets the trail and camera-distance uniforms. It then runs the program over the whole pool or
 * over the live groups only.
 */
#include "fumorant2/simulator/gpu_particles_lighting.h"

#include <algorithm>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/gpu_particles_passes.h"
#include "fumorant2/simulator/profile_block.h"

namespace fumorant_simulator {

void do_GPU_particles_lighting(Context& ctx, Capture_Type capture) {
    Simulation_Context& s = ctx.sim_ctx;
    if (!s.particles_data.has_particles || s.particles_data.main_rendering_mode == Main_Rendering_Mode::Volumetric)
        return;
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    // Variants start at Particles_Lighting_2. Beyond depth 21 there is none, so the pass is
    // skipped and a warning is logged once per run of such frames.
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
    // Sent as a reciprocal; a multiplier of 0 or below counts as 1, and 4 sends 0.25.
    set_uniform_f32(ctx, t, "lighting_quality_multiplier",
                    1.0f / float(std::max<int32_t>(s.lighting_quality_multiplier, 1)));
    bool light_capture = capture == Capture_Type::Direct_Light || capture == Capture_Type::Ambient_Light;
    set_uniform_f32(ctx, t, "emissive_injection", light_capture ? 0.0f : 1.0f);
    // The same clamped group goes to the shader and to run_over_pool, which divides the pool size
    // by it and matches it against the compaction's group size.
    int64_t group = std::max<int64_t>(s.particles_data.part_trail_group, 1);
    set_uniform_i32(ctx, t, "part_trail_group", int32_t(group));
    set_uniform_i32(ctx, t, "part_trail_folding", int32_t(s.particles_data.part_trail_folding));
    set_uniform_f32(ctx, t, "part_trail_color_attenuation", s.particles_data.part_trail_color_attenuation);
    set_camera_distance_uniforms(ctx, t);
    run_over_pool(ctx, t, group);
}

}  // namespace fumorant_simulator
