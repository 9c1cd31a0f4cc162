/*
 * Runs per-pixel image filters on a texture chain as compute dispatches. Each public call sets its
 * filter's own uniform, if it has one, on that filter's program, then hands the pass to run, which
 * binds the read and write offsets, sets the size and dispatches.
 */
#include "fumorant2/simulator/alpha_utils.h"

#include <algorithm>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/texture_access.h"

namespace fumorant_simulator {

namespace {

using P = Program_Type;

void run(Context& ctx, P program, const Image_Filter_Pass& pass) {
    // Unit 0 serves both: the chain read at read_offset as a texture and written at write_offset
    // as an image.
    texture_bind_texture(ctx, pass.chain, 0, pass.read_offset);
    texture_bind_image(ctx, pass.chain, 0, pass.write_offset);
    set_uniform_i32x2(ctx, program, "size", pass.size);
    // Negative sizes are clamped to 0, e.g. {-5, 720} gives the count {0, 720, 1}.
    execute_compute(ctx, program, {uint32_t(std::max(pass.size[0], 0)), uint32_t(std::max(pass.size[1], 0)), 1}, true);
}

}  // namespace

void do_unmultiply_alpha(Context& ctx, const Image_Filter_Pass& pass, bool gamma_decompress,
                         Emissive_Alpha_Mode emissive_alpha_mode) {
    set_uniform_bool(ctx, P::Unmultiply_Alpha, "gamma_decompress", gamma_decompress);
    // Passed as the enum's integer value.
    set_uniform_i32(ctx, P::Unmultiply_Alpha, "emissive_alpha_mode", int32_t(emissive_alpha_mode));
    run(ctx, P::Unmultiply_Alpha, pass);
}

void do_defringe(Context& ctx, const Image_Filter_Pass& pass) { run(ctx, P::Defringe, pass); }

void do_solidify(Context& ctx, const Image_Filter_Pass& pass) { run(ctx, P::Solidify, pass); }

void do_gamma_compress(Context& ctx, const Image_Filter_Pass& pass) { run(ctx, P::Gamma_Compress, pass); }

void do_fill_background(Context& ctx, const Image_Filter_Pass& pass, std::array<float, 3> color) {
    set_uniform_f32x3(ctx, P::Render_Backcolor, "color", color);
    run(ctx, P::Render_Backcolor, pass);
}

void do_alpha_only(Context& ctx, const Image_Filter_Pass& pass, float invert_alpha) {
    set_uniform_f32(ctx, P::Alpha_Only, "invert_alpha", invert_alpha);
    run(ctx, P::Alpha_Only, pass);
}

void do_expand_borders(Context& ctx, const Image_Filter_Pass& pass, float outer_blur_radius) {
    set_uniform_f32(ctx, P::Expand_Borders, "outerBlurRadius", outer_blur_radius);
    run(ctx, P::Expand_Borders, pass);
}

void do_expand_borders2(Context& ctx, const Image_Filter_Pass& pass, float inner_blur_radius) {
    set_uniform_f32(ctx, P::Expand_Borders2, "innerBlurRadius", inner_blur_radius);
    run(ctx, P::Expand_Borders2, pass);
}

}  // namespace fumorant_simulator
