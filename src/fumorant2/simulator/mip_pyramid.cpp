/*
 * Builds the render-time mip pyramid from the masked field. do_mip0 converts Advection's offset-1
 * texture into Mip0, Mip0_Adv and Mip0_Ext, choosing the shape-stack variant by the deeper of the
 * emitter and collider lists. Each later level is reduced from the one before it, so do_mip1..3
 * depend on that order. do_mip_inject_colliders adds collider and particle shading into Mip0.
 * do_mip_bloom blurs all four levels along three axes, then mixes them back into Mip0.
 * do_mip_fill_accelerator writes its own accelerator grid from the masked field.
 */
#include "fumorant2/simulator/mip_pyramid.h"

#include <algorithm>

#include "fumorant2/simulator/collision.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/injection.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/shape_inputs.h"
#include "fumorant2/simulator/shape_stack_variant.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_access.h"

namespace fumorant_simulator {

namespace {

using N = Texture_Name;
using P = Program_Type;

// The dispatch covers the target level.
void reduce(Context& ctx, const char* block_name, Texture_Name source, Texture_Name target) {
    Profile_Block block(block_name);
    texture_bind_texture(ctx, source, 0, 0);
    texture_bind_image(ctx, target, 0, 0);
    execute_compute(ctx, P::Mip_Reduction, size_of(ctx, target), true);
}

// Reads one texture offset of the level and writes the other, so the three axis passes ping-pong
// within that level.
void blur(Context& ctx, Program_Type program, Texture_Name level, int64_t from, int64_t to) {
    texture_bind_texture(ctx, level, 0, from);
    texture_bind_image(ctx, level, 0, to);
    execute_compute(ctx, program, size_of(ctx, level), true);
}

void set_smoke_and_fire_colouring(Context& ctx, Program_Type p) {
    const Simulation_Context& sim = ctx.sim_ctx;
    const Uniforms_Raymarch& r = sim.uniforms_raymarch;
    set_uniform_f32x4(ctx, p, "color_thin_smoke", sim.color_thin_smoke);
    set_uniform_f32x4(ctx, p, "color_dense_smoke", sim.color_dense_smoke);
    set_uniform_i32(ctx, p, "smoke_coloring_source", sim.smoke_coloring_source);
    set_uniform_f32(ctx, p, "smoke_remap_offset", sim.smoke_remap_offset);
    set_uniform_f32(ctx, p, "smoke_remap_scale", sim.smoke_remap_scale);
    set_uniform_f32(ctx, p, "smoke_remap_ramp", sim.smoke_remap_ramp);
    set_uniform_f32(ctx, p, "smoke_remap_offset_temp", sim.smoke_remap_offset_temp);
    set_uniform_f32(ctx, p, "smoke_remap_scale_temp", sim.smoke_remap_scale_temp);
    set_uniform_bool(ctx, p, "smoke_remap_by_temp", sim.smoke_remap_by_temp);
    set_uniform_f32(ctx, p, "smoke_R_ramp", sim.smoke_R_ramp);
    set_uniform_f32(ctx, p, "smoke_G_ramp", sim.smoke_G_ramp);
    set_uniform_f32(ctx, p, "smoke_B_ramp", sim.smoke_B_ramp);
    set_uniform_f32(ctx, p, "flames_remap_offset", r.flames_remap_offset);
    set_uniform_f32(ctx, p, "flames_remap_scale", r.flames_remap_scale);
    set_uniform_f32(ctx, p, "flames_remap_ramp", r.flames_remap_ramp);
    set_uniform_bool(ctx, p, "flames_remap_clamp", r.flames_remap_clamp);
    set_uniform_f32x4(ctx, p, "flames_Ramp_color", r.flames_Ramp_color);
    set_uniform_i32(ctx, p, "flames_coloring_source", r.flames_coloring_source);
    set_uniform_f32(ctx, p, "flames_masking_by_flames", r.flames_masking_by_flames);
    set_uniform_f32(ctx, p, "flames_masking_by_density", r.flames_masking_by_density);
    set_uniform_f32(ctx, p, "flames_R_ramp", r.flames_R_ramp);
    set_uniform_f32(ctx, p, "flames_G_ramp", r.flames_G_ramp);
    set_uniform_f32(ctx, p, "flames_B_ramp", r.flames_B_ramp);
    set_uniform_f32(ctx, p, "blackbody_scale", r.blackbody_scale);
    set_uniform_f32(ctx, p, "translucency_min", r.translucency_min);
    set_uniform_f32(ctx, p, "translucency_scale", r.translucency_scale);
}

// The particles' accumulation buffer at binding 3, with the grid it was made for.
void bind_particle_accumulation(Context& ctx, Program_Type p) {
    const GPU_Particles_Context& particles = ctx.gpu_particles_ctx;
    bind_ssbo_raw(3, particles.ssbo_accumulation);
    set_uniform_i32x3(ctx, p, "voxel_size", particles.ssbo_accumulation_size);
}

bool particles_occlude(const Simulation_Context& sim) {
    // False for an empty emitter list; otherwise true when any lit emitter asks for occlusion.
    return std::any_of(sim.particles_emitters_data.begin(), sim.particles_emitters_data.end(),
                       [](const Particles_Emitter_Data& e) {
                           return e.part_inject_occlusion && e.part_type == Particle_Type::Lit;
                       });
}

}  // namespace

void do_mip0(Context& ctx, bool density_mode, bool ambient_occlusion_variant, bool no_flames) {
    Profile_Block block(density_mode ? "Render: Mip0" : "Render: Mip0 Scatter");
    Simulation_Context& sim = ctx.sim_ctx;
    // The program evaluates both emitters and colliders, so the deeper of the two lists decides
    // the stack.
    const int64_t depth = std::max(sim.uniforms_distance_ops_max_depth, sim.uniforms_distance_ops_colliders_max_depth);
    const std::optional<Program_Type> program = shape_stack_variant(P::Mip_Reduction_Convert_2, depth);
    // Too deep for any variant leaves Mip0 unwritten.
    if (!program) return;
    const P p = *program;
    // Collider and emitter tables are sent only in density mode.
    if (density_mode) {
        set_uniforms_colliders(ctx, p);
        set_uniforms_emitters(ctx, p);
    }
    // Mode 1 is density, 3 is scatter with ambient occlusion and 2 is plain scatter.
    set_uniform_i32(ctx, p, "convert_mode", density_mode ? 1 : ambient_occlusion_variant ? 3 : 2);
    upload_shape_lists(sim);
    set_uniform_f32(ctx, p, "time_in_seconds", float(sim.simulation_time));
    set_uniform_i32(ctx, p, "simulation_mode", int32_t(sim.simulation_mode));
    set_smoke_and_fire_colouring(ctx, p);
    set_uniform_f32(ctx, p, "flames_contribution_scattering", no_flames ? 0.0f : sim.flames_contribution_to_scattering);
    set_uniform_f32(ctx, p, "direct_contribution_scattering", sim.direct_contribution_to_scattering);
    // Multipliers below 1 are raised to 1.
    set_uniform_f32(ctx, p, "lighting_quality_multiplier", float(std::max(sim.lighting_quality_multiplier, 1)));
    set_uniform_u32(ctx, p, "gradient_flags", sim.uniforms_gradients.gradient_flags);
    bind_particle_accumulation(ctx, p);
    // Occlusion needs particles, a nonzero accumulation buffer and at least one lit emitter that
    // occludes.
    set_uniform_bool(ctx, p, "inject_occlusion",
                     sim.particles_data.has_particles && ctx.gpu_particles_ctx.ssbo_accumulation != 0 &&
                         particles_occlude(sim));
    // Offset 1 is where masking writes its output.
    texture_bind_texture(ctx, N::Advection, 0, 1);
    texture_bind_texture(ctx, N::Shadow, 1, 0);
    texture_bind_texture(ctx, N::Gradient_Array_Texture, 2, 0);
    bind_animation_textures(ctx, 3);
    texture_bind_image(ctx, N::Mip0, 0, 0);
    texture_bind_image(ctx, N::Mip0_Adv, 1, 0);
    texture_bind_image(ctx, N::Mip0_Ext, 2, 0);
    execute_compute(ctx, p, size_of(ctx, N::Mip0), true);
}

void do_mip1(Context& ctx) { reduce(ctx, "Render: Mip1", N::Mip0, N::Mip1); }
void do_mip2(Context& ctx) { reduce(ctx, "Render: Mip2", N::Mip1, N::Mip2); }
// Reduces Mip1 into its own target so Mip2 is left as it was.
void do_mip2_shadow(Context& ctx) { reduce(ctx, "Render: Mip2 Shadow", N::Mip1, N::Mip2_Shadow); }
void do_mip3(Context& ctx) { reduce(ctx, "Render: Mip3", N::Mip2, N::Mip3); }

void do_mip_fill_accelerator(Context& ctx) {
    Profile_Block block("Mip Accelerator Fill");
    const bool upscaled = ctx.sim_ctx.upscaling != Upscaler_Setting::None;
    const Texture_Name source = upscaled ? N::Advection_Upscaled : N::Advection;
    const Texture_Name target = upscaled ? N::Mip_Adv_Upscale : N::Mip0_Adv;
    texture_bind_texture(ctx, source, 0, 1);
    texture_bind_image(ctx, target, 0, 0);
    // For the non-upscaled case, the dispatch extent is Mip0's size, not Mip0_Adv's.
    execute_compute(ctx, P::Mip_Fill_Accelerator, size_of(ctx, upscaled ? N::Mip_Adv_Upscale : N::Mip0), true);
}

void do_mip_inject_colliders(Context& ctx, bool no_shape_emission, bool no_particles) {
    Profile_Block block("Render: Mip Inject Colliders");
    const Shading_Context& shading = ctx.shading_ctx;
    // Without shading, nothing is injected.
    if (!shading.has_shading) return;
    Simulation_Context& sim = ctx.sim_ctx;
    const int64_t depth = std::max(sim.uniforms_distance_ops_max_depth, sim.uniforms_distance_ops_colliders_max_depth);
    const std::optional<Program_Type> program = shape_stack_variant(P::Mip_Inject_Colliders_2, depth);
    if (!program) return;
    const P p = *program;
    set_uniforms_colliders(ctx, p);
    set_uniforms_emitters(ctx, p);
    upload_shape_lists(sim);
    texture_bind_texture(ctx, N::Mip0, 0, 0);
    bind_animation_textures(ctx, 1);
    texture_bind_image(ctx, N::Mip0, 0, 0);
    set_uniform_f32(ctx, p, "time_in_seconds", float(sim.simulation_time));
    set_uniform_f32(ctx, p, "shapes_shadowing_intensity",
                    sim.capture_data.shapes_cast_shadows ? 0.01f * shading.shapes_shadowing_intensity : 0.0f);
    set_uniform_f32(ctx, p, "shadowing_intensity", 0.01f * shading.shadowing_intensity);
    set_uniform_f32(ctx, p, "shapes_emissive_intensity", no_shape_emission ? 0.0f : 1.0f);
    bind_particle_accumulation(ctx, p);
    // Particles contribute only when allowed, present and backed by a nonzero buffer.
    const bool particles = !no_particles && sim.particles_data.has_particles && ctx.gpu_particles_ctx.ssbo_accumulation != 0;
    set_uniform_f32(ctx, p, "particles_contribution_to_scattering",
                    particles ? sim.particles_contribution_to_scattering : 0.0f);
    execute_compute(ctx, p, size_of(ctx, N::Mip0), true);
}

void do_mip_bloom(Context& ctx) {
    const Shading_Context& shading = ctx.shading_ctx;
    {
        Profile_Block block("Render: Mip Bloom Blur");
        // Per channel, occlusion times one minus tinting. Example: 0.5 with tinting 0.2 gives 0.4.
        const std::array<float, 3> occlusion = {shading.scattering_occlusion * (1 - shading.scattering_tinting[0]),
                                                shading.scattering_occlusion * (1 - shading.scattering_tinting[1]),
                                                shading.scattering_occlusion * (1 - shading.scattering_tinting[2])};
        // The uniforms go to all three blur programs before any dispatch and are shared by every
        // level.
        for (P program : {P::Mip_X_Blur, P::Mip_Y_Blur, P::Mip_Z_Blur}) {
            set_uniform_f32(ctx, program, "radius", shading.scattering_radius);
            set_uniform_f32(ctx, program, "distance_attenuation", 1 - shading.scattering_attenuation);
            set_uniform_f32x3(ctx, program, "occlusion", occlusion);
        }
        texture_bind_texture(ctx, N::Advection, 1, 1);
        texture_bind_texture(ctx, N::Mip0_Ext, 2, 0);
        // X writes offset 1, Y writes back to 0 and Z writes 1 again, so each level's blurred
        // result ends at offset 1.
        for (N level : {N::Mip0, N::Mip1, N::Mip2, N::Mip3}) {
            blur(ctx, P::Mip_X_Blur, level, 0, 1);
            blur(ctx, P::Mip_Y_Blur, level, 1, 0);
            blur(ctx, P::Mip_Z_Blur, level, 0, 1);
        }
    }
    Profile_Block block("Render: Mip Bloom Mixing");
    uint32_t unit = 0;
    // Each level's blurred offset 1 goes to units 0..3, and the mix overwrites Mip0's offset 0.
    for (N level : {N::Mip0, N::Mip1, N::Mip2, N::Mip3}) texture_bind_texture(ctx, level, unit++, 1);
    texture_bind_image(ctx, N::Mip0, 0, 0);
    execute_compute(ctx, P::Mip_Mixing, size_of(ctx, N::Mip0), true);
}

}  // namespace fumorant_simulator
