/*
 * Chooses and dispatches the volume ray-march compute program. raymarch_program_for_settings maps
 * a light-weight march to a prebuilt variant whose row constants match the current settings, but
 * only when idle work is skipped. do_raymarch_volume binds the volume, lighting, background and
 * particle-occlusion textures, then sets every uniform on the program that selection returns. It
 * then dispatches the image in tiles of at most 256 x 256 pixels and ends with a memory barrier
 * for the passes that read its output.
 */
#include "fumorant2/simulator/raymarch.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/uniform_records.h"

namespace fumorant_simulator {

namespace {

using N = Texture_Name;

// Tile edge in pixels; each dispatch covers at most tile x tile pixels.
constexpr uint32_t tile = 256;
// The low-resolution summary covers 8 x 8 pixels per element.
constexpr uint32_t lowres_factor = 8;

using P = Program_Type;

// The settings a fixed variant builds in, in the order of its row's constants (the FIXED_*
// names of the ray-march's sources); a constant of -1 leaves its setting to the uniforms.
std::array<int64_t, 8> fixable_settings(const Uniforms_Raymarch& r, bool show_masking) {
    // The booleans become 0 or 1. The order must match the FIXED_* constants of each variant's
    // row, because fixes_these compares them by index.
    return {r.raymarch_tricubic || r.raymarch_tricubic_smoke,
            r.raymarch_tricubic_shadows,
            r.raymarch_tricubic_ambient,
            r.raymarch_sharpening,
            r.ao_active,
            r.masking_active || show_masking,
            r.flames_coloring_source,
            r.smoke_coloring_source};
}

// Each light-weight program's variants: all cubic sampling (the export's quality) and all
// linear (the viewport's), both without sharpening and masking, and for combustion with
// the default colouring sources. The occlusion stays with its uniform: a new project has
// it on, and switched off it costs one fetch a step.
struct Fixed_Variants {
    // The program the caller asks for.
    P plain;
    // The cubic variant comes first; the first built one that matches is taken.
    std::array<P, 2> fixed;
};
constexpr Fixed_Variants fixed_variants[] = {
    {P::Raytrace_Raymarch_LW_Combustion,
     {P::Raytrace_Raymarch_Fixed_Cubic_LW_Combustion, P::Raytrace_Raymarch_Fixed_Linear_LW_Combustion}},
    {P::Raytrace_Raymarch_LW_Colored_Smoke,
     {P::Raytrace_Raymarch_Fixed_Cubic_LW_Colored_Smoke, P::Raytrace_Raymarch_Fixed_Linear_LW_Colored_Smoke}},
    {P::Raytrace_Raymarch_LW_Combustion_SOIT,
     {P::Raytrace_Raymarch_Fixed_Cubic_LW_Combustion_SOIT, P::Raytrace_Raymarch_Fixed_Linear_LW_Combustion_SOIT}},
    {P::Raytrace_Raymarch_LW_Colored_Smoke_SOIT,
     {P::Raytrace_Raymarch_Fixed_Cubic_LW_Colored_Smoke_SOIT,
      P::Raytrace_Raymarch_Fixed_Linear_LW_Colored_Smoke_SOIT}},
};

// An unbuilt variant (handle 0, for example when its sources are absent) never matches. Each
// non-negative constant must equal its setting, and negative ones match anything. For example,
// constants {1,1,1,0,-1,0,...} match settings {1,1,1,0,0,0,...}, but not settings with sharpening
// 1 at index 3.
bool fixes_these(const Program& variant, const std::array<int64_t, 8>& settings) {
    if (variant.handle == 0) return false;
    for (size_t i = 0; i < size_t(variant.consts_cnt) && i < settings.size(); ++i)
        if (variant.consts[i] >= 0 && variant.consts[i] != settings[i]) return false;
    return true;
}

}  // namespace

Program_Type raymarch_program_for_settings(const Context& ctx, Program_Type program, bool show_masking) {
    // Without skip_idle_work, the caller's program is used as is.
    if (!ctx.skip_idle_work) return program;
    const auto settings = fixable_settings(ctx.sim_ctx.uniforms_raymarch, show_masking);
    for (const Fixed_Variants& v : fixed_variants) {
        // Programs absent from fixed_variants fall through and are returned unchanged.
        if (v.plain != program) continue;
        for (P fixed : v.fixed)
            if (fixes_these(ctx.programs[size_t(fixed)], settings)) return fixed;
    }
    return program;
}

void do_raymarch_volume(Context& ctx, Program_Type program, std::array<float, 2> image_size,
                        std::array<float, 2> camera_pixel_offset, const Raymarch_Target& target,
                        const Raymarch_Settings& settings) {
    const P p = raymarch_program_for_settings(ctx, program, settings.show_masking);
    Profile_Block block(settings.lowres_soit ? "Render: Raymarch Volume Lowres" : "Render: Raymarch Volume");
    const Simulation_Context& sim = ctx.sim_ctx;
    const bool upscaled = sim.upscaling != Upscaler_Setting::None;
    const Texture_Name voxels = upscaled ? N::Advection_Upscaled : N::Advection;
    // The advection volume is read at chain offset 1; the upscaled chain is used when any upscaler
    // is set.
    texture_bind_texture(ctx, voxels, 0, 1);
    texture_bind_texture(ctx, N::Shadow, 1, 0);
    texture_bind_texture(ctx, N::Velocity, 2, 0);
    texture_bind_texture(ctx, N::Mip0, 3, 0);
    texture_bind_texture(ctx, N::Mip1, 4, 0);
    texture_bind_texture(ctx, upscaled ? N::Mip_Adv_Upscale : N::Mip0_Adv, 5, 0);
    texture_bind_texture(ctx, N::Render_Accelerator, 6, 0);
    texture_bind_texture(ctx, N::Gradient_Array_Texture, 7, 0);
    texture_bind_texture(ctx, target.chain, 8, target.background_offset);
    texture_bind_image(ctx, target.chain, 0, target.write_offset);
    // The four particle occlusion slices, offsets 0 to 3, occupy texture units 9 to 12.
    for (uint32_t k = 0; k < 4; ++k) texture_bind_texture(ctx, N::Render_Particles_Occl, 9 + k, k);
    bind_ssbo_raw(0, sim.ssbo_soit_volume);

    // All raymarch uniform fields are set first, so the explicit calls below override any field of
    // the same name, such as checkerboard_rendering.
    set_uniform_fields(ctx, p, sim.uniforms_raymarch, "");
    // The pass that only fills the summary covers every pixel.
    if (settings.volume_and_particles && !settings.enable_rendering)
        set_uniform_bool(ctx, p, "checkerboard_rendering", false);
    set_uniform_u32(ctx, p, "gradient_flags", sim.uniforms_gradients.gradient_flags);
    set_uniform_f32(ctx, p, "time_in_seconds", float(sim.simulation_time));
    set_uniform_bool(ctx, p, "render_volume",
                     sim.particles_data.main_rendering_mode != Main_Rendering_Mode::Particles_Experimental);
    set_uniform_bool(ctx, p, "enable_fxaa_export", sim.export_SDF_aa == SDF_Aa_Mode::FXAA);
    set_uniform_bool(ctx, p, "enable_rendering", settings.enable_rendering);
    set_uniform_bool(ctx, p, "lowres_soit", settings.lowres_soit);
    set_uniform_bool(ctx, p, "read_soit", settings.volume_and_particles);
    set_uniform_bool(ctx, p, "volume_and_particles", settings.volume_and_particles);
    // The multiplier is kept at least 1.
    set_uniform_i32(ctx, p, "lighting_quality_multiplier", std::max(sim.lighting_quality_multiplier, 1));
    set_uniform_f32(ctx, p, "composite_background", settings.composite_background);
    set_uniform_f32(ctx, p, "invert_alpha", settings.invert_alpha);
    set_uniform_f32x4(ctx, p, "default_background", settings.default_background);
    set_uniform_f32(ctx, p, "sdf_alpha", settings.sdf_alpha);
    set_uniform_f32(ctx, p, "show_volumetric", settings.show_volumetric);
    set_uniform_bool(ctx, p, "show_masking", settings.show_masking);
    set_uniform_f32(ctx, p, "volumetric_mask_rgb", settings.volumetric_mask_rgb);
    set_uniform_f32(ctx, p, "volumetric_mask_a", settings.volumetric_mask_a);
    set_uniform_bool(ctx, p, "six_points_black_background",
                     settings.six_points_black_background && sim.capture_data.six_points_black_background);
    set_uniform_f32x2(ctx, p, "camera_pixel_offset", camera_pixel_offset);
    // Render sizes are clamped into int32 range; negative values become 0.
    const int32_t render_w = int32_t(std::clamp<int64_t>(sim.render_size[0], 0, INT32_MAX));
    const int32_t render_h = int32_t(std::clamp<int64_t>(sim.render_size[1], 0, INT32_MAX));
    // The low-resolution pass divides the size by 8, so 1920 x 1080 gives image_size 240 x 135 and
    // the same integers for image_size_soit.
    if (settings.lowres_soit) {
        const float f = float(lowres_factor);
        set_uniform_f32x2(ctx, p, "image_size", {image_size[0] / f, image_size[1] / f});
        set_uniform_i32x2(ctx, p, "image_size_soit", {int32_t(image_size[0] / f), int32_t(image_size[1] / f)});
    } else {
        set_uniform_f32x2(ctx, p, "image_size", image_size);
        set_uniform_i32x2(ctx, p, "image_size_soit", {render_w, render_h});
    }
    set_uniform_i32x2(ctx, p, "image_size_full", {render_w, render_h});
    const auto volume = ctx.textures[size_t(voxels)].size;
    // The step cap is 100 times the sum of the voxel extents: 128^3 gives 100 * 384 = 38400.
    set_uniform_i32(ctx, p, "max_step_count", int32_t(100 * (volume[0] + volume[1] + volume[2])));

    // Only the width is shifted by size_shift, so a shift of 1 halves 1920 to 960 while the height
    // stays full.
    const uint32_t width =
        settings.lowres_soit ? uint32_t(render_w) / lowres_factor : uint32_t(render_w) >> target.size_shift;
    const uint32_t height = settings.lowres_soit ? uint32_t(render_h) / lowres_factor : uint32_t(render_h);
    // A width of 1920 gives tiles at x = 0, 256, ..., 1792, the last being 128 wide. A height of
    // 1080 gives a last row 56 high. A zero size dispatches nothing.
    for (uint32_t y = 0; y < height; y += tile)
        for (uint32_t x = 0; x < width; x += tile) {
            // pixel_offset must be set before each dispatch so the tile addresses its own pixels.
            set_uniform_i32x2(ctx, p, "pixel_offset", {int32_t(x), int32_t(y)});
            execute_compute(ctx, p, {std::min(tile, width - x), std::min(tile, height - y), 1}, false);
        }
    // The particle draw reads the summary this pass wrote.
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | (settings.volume_and_particles ? GL_SHADER_STORAGE_BARRIER_BIT : 0));
}

}  // namespace fumorant_simulator
