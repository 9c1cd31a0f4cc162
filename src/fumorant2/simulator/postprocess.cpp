/*
 * Issues the three image post-processing dispatches, each over the render width x height x 1. Each
 * pass binds its inputs as textures and its output as image 0, then sets its uniforms. The main
 * pass reads one image into another and samples the bloom levels. The FXAA pass reads and writes
 * two offsets of one chain and samples Render's offset 1. The secondary pass reads a chain's
 * offset 1 into its offset 0.
 */
#include "fumorant2/simulator/postprocess.h"

#include <string_view>

#include "fumorant2/simulator/bloom.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/texture_sizes.h"
#include "fumorant2/simulator/uniform_records.h"

namespace fumorant_simulator {

namespace {

using N = Texture_Name;
using P = Program_Type;

// render_pixels gives the width and height; the depth is 1.
std::array<uint32_t, 3> render_extent(const Simulation_Context& sim) {
    const auto [w, h] = render_pixels(sim);
    return {w, h, 1};
}

void set_uniforms_postprocess(Context& ctx, P program) {
    // Every field of the post-processing record is set under its own name, with no prefix.
    set_uniform_fields(ctx, program, ctx.sim_ctx.uniforms_postprocess, "");
}

// The stylisation fields of the secondary record belong to the filter passes.
void set_uniforms_postprocess_secondary(Context& ctx, P program) {
    // Fields prefixed post_proc_extra_ are skipped; every other field of the secondary record is
    // set under its own name.
    binser::for_each_field(ctx.sim_ctx.uniforms_postprocess_secondary, [&](std::string_view field, const auto& value) {
        if (!field.starts_with("post_proc_extra_")) set_uniform_value(ctx, program, field, value);
    });
}

}  // namespace

void do_raymarch_postprocess(Context& ctx, Texture_Name input, int64_t input_offset, Texture_Name output,
                             std::array<float, 2> image_size, std::array<float, 2> camera_pixel_offset,
                             bool volume_and_particles) {
    Profile_Block block("Render: Raymarch Postprocess");
    const P program = P::Raytrace_Postprocess;
    texture_bind_texture(ctx, input, 0, input_offset);
    // Bloom level k goes on texture unit 1 + k: level 0 on unit 1, level 1 on unit 2, and so on.
    for (int k = 0; k < bloom_levels; ++k) texture_bind_texture(ctx, bloom_level(k), uint32_t(1 + k), 0);
    texture_bind_image(ctx, output, 0, 0);
    set_uniforms_postprocess(ctx, program);
    set_uniform_f32x2(ctx, program, "image_size", image_size);
    set_uniform_f32x2(ctx, program, "camera_pixel_offset", camera_pixel_offset);
    set_uniform_bool(ctx, program, "volume_and_particles", volume_and_particles);
    execute_compute(ctx, program, render_extent(ctx.sim_ctx), true);
}

void do_raymarch_sdf_postprocess(Context& ctx, Texture_Name chain, int64_t input_offset, int64_t output_offset,
                                 bool enable_fxaa_export, bool force_fxaa_always) {
    Profile_Block block("Render: Raymarch SDF FXAA Postprocess");
    const P program = P::Raytrace_Postprocess_FXAA;
    texture_bind_texture(ctx, chain, 0, input_offset);
    texture_bind_texture(ctx, N::Render, 1, 1);
    texture_bind_image(ctx, chain, 0, output_offset);
    // FXAA is enabled only when the viewport's shape anti-aliasing mode is FXAA. The export and
    // force flags are passed through unchanged.
    set_uniform_bool(ctx, program, "enable_fxaa", ctx.sim_ctx.viewport_SDF_aa == SDF_Aa_Mode::FXAA);
    set_uniform_bool(ctx, program, "enable_fxaa_export", enable_fxaa_export);
    set_uniform_bool(ctx, program, "force_fxaa_always", force_fxaa_always);
    execute_compute(ctx, program, render_extent(ctx.sim_ctx), true);
}

void do_raymarch_postprocess_secondary(Context& ctx, Texture_Name chain, bool reset_alpha) {
    Profile_Block block("Render: Raymarch Secondary Postprocess");
    const P program = P::Raytrace_Postprocess_Sec;
    set_uniforms_postprocess_secondary(ctx, program);
    // Reads offset 1 and writes offset 0 of the same chain. The gradient array texture is on unit
    // 1.
    texture_bind_texture(ctx, chain, 0, 1);
    texture_bind_texture(ctx, N::Gradient_Array_Texture, 1, 0);
    texture_bind_image(ctx, chain, 0, 0);
    set_uniform_bool(ctx, program, "reset_alpha", reset_alpha);
    execute_compute(ctx, program, render_extent(ctx.sim_ctx), true);
}

}  // namespace fumorant_simulator
