/*
 * Applies the screen-space style chosen by rendering_style to slot 1 of the main chain, using
 * slots 0 to 2 of a scratch chain and the sector kernels in K0_Texture. One-pass styles filter
 * into scratch slot 0 and copy back. The others first build a smoothed structure-tensor flow map
 * in scratch slot 1. They then run anisotropic Kuwahara, line-integral convolution, XDoG or FDoG,
 * or an abstraction that combines Kuwahara regions with XDoG edges. Every pass goes through
 * Filter_Run, which binds inputs to texture units in order and the output to image unit 0.
 */
#include "fumorant2/simulator/stylize.h"

#include <cmath>
#include <span>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/texture_sizes.h"

namespace fumorant_simulator {

namespace {

using N = Texture_Name;
using P = Program_Type;
using S = Rendering_Style;

// A chain and the slot offset within it that a pass binds.
struct Image {
    Texture_Name chain;
    int64_t offset;
};

struct Filter_Run {
    Context& ctx;
    std::array<uint32_t, 3> extent;

    // Unit i reads inputs[i]; image unit 0 writes `output`.
    void operator()(P program, std::initializer_list<Image> inputs, Image output) const {
        uint32_t unit = 0;
        for (const Image& in : inputs) texture_bind_texture(ctx, in.chain, unit++, in.offset);
        texture_bind_image(ctx, output.chain, 0, output.offset);
        execute_compute(ctx, program, extent, true);
    }
};

// Separable Gaussian: source to `via` along x, `via` to destination along y.
void gaussian_blur(const Filter_Run& run, Image source, Image via, Image destination, float sigma,
                   bool force_alpha_one) {
    // Both programs get their uniforms before either runs; `via` must differ from source and
    // destination, which may be the same image.
    for (P program : {P::Raytrace_Postprocess_Filter_GAU_H, P::Raytrace_Postprocess_Filter_GAU_V}) {
        set_uniform_f32(run.ctx, program, "sigma", sigma);
        set_uniform_bool(run.ctx, program, "force_alpha_one", force_alpha_one);
    }
    run(P::Raytrace_Postprocess_Filter_GAU_H, {source}, via);
    run(P::Raytrace_Postprocess_Filter_GAU_V, {via}, destination);
}

// The sector kernels, made once; blurred again only when the sharpness changes.
void prepare_sector_kernels(Context& ctx, float sharpness) {
    // Slot 0 holds the unblurred kernel, uploaded on first use; slot 1 is blur scratch and slot 2
    // the blurred kernel.
    if (!ctx.stylize_kernel_built) {
        const std::vector<std::array<float, 4>> texels = sector_kernel_texels();
        texture_chain_update_data(chain(ctx, N::K0_Texture), 0, sector_kernel_size, sector_kernel_size, 0,
                                  std::as_bytes(std::span(texels)));
        ctx.stylize_kernel_built = true;
    }
    if (sharpness == ctx.stylize_kernel_sharpness) return;
    ctx.stylize_kernel_sharpness = sharpness;
    const Filter_Run run{ctx, {sector_kernel_size, sector_kernel_size, 1}};
    // Sharpness 1 gives sigma 0 and 0.5 gives 3.875; the exact float comparison above reruns the
    // blur on any change.
    gaussian_blur(run, {N::K0_Texture, 0}, {N::K0_Texture, 1}, {N::K0_Texture, 2}, (1 - sharpness) * 7.75f, false);
}

// Structure tensor, smoothed, then the flow map in scratch[1].
void flow_map(const Filter_Run& run, Image source, Texture_Name scratch, float smoothing) {
    run(P::Raytrace_Postprocess_Filter_SST, {source}, {scratch, 0});
    // The tensor is blurred through scratch[1] back into scratch[0] with alpha forced to one, and
    // scratch[0] is free again once the flow map is written.
    gaussian_blur(run, {scratch, 0}, {scratch, 1}, {scratch, 0}, smoothing, true);
    run(P::Raytrace_Postprocess_Filter_TFM, {{scratch, 0}}, {scratch, 1});
}

void anisotropic_kuwahara(const Filter_Run& run, const Uniforms_Postprocess_Secondary& u, Image source,
                          Texture_Name scratch, int64_t kernel_offset) {
    const P program = P::Raytrace_Postprocess_Filter_AKF;
    set_uniform_f32(run.ctx, program, "radius", u.post_proc_extra_AKF_radius);
    set_uniform_f32(run.ctx, program, "q", u.post_proc_extra_AKF_radius);
    // Anisotropy 0.25 gives alpha 0.75.
    set_uniform_f32(run.ctx, program, "alpha", 1 - u.post_proc_extra_AKF_anisotropy);
    // Texture units: image 0, flow map 1, kernel slot `kernel_offset` 2; the result goes to
    // scratch[0].
    run(program, {source, {scratch, 1}, {N::K0_Texture, kernel_offset}}, {scratch, 0});
}

// The XDoG edges in scratch[2].
void xdog_edges(const Filter_Run& run, const Uniforms_Postprocess_Secondary& u, Image source, Texture_Name scratch) {
    const P across = P::Raytrace_Postprocess_Filter_P_FXDoG;
    set_uniform_f32(run.ctx, across, "sigma", u.post_proc_extra_P_FXDOG_sigma);
    set_uniform_f32(run.ctx, across, "k", u.post_proc_extra_P_FXDOG_k);
    set_uniform_f32(run.ctx, across, "p", u.post_proc_extra_P_FXDOG_p);
    // The across pass uses scratch[0] as its intermediate, which later passes may overwrite.
    run(across, {source, {scratch, 1}}, {scratch, 0});
    const P along = P::Raytrace_Postprocess_Filter_FXDoG;
    set_uniform_f32(run.ctx, along, "sigma_m", u.post_proc_extra_FXDOG_sigma_m);
    set_uniform_f32(run.ctx, along, "phi", u.post_proc_extra_FXDOG_contrast);
    // Luminosity 0.8 gives epsilon 30; 1 gives 0.
    set_uniform_f32(run.ctx, along, "epsilon", (1 - u.post_proc_extra_FXDOG_luminosity) * 150);
    run(along, {{scratch, 0}, {scratch, 1}}, {scratch, 2});
}

void fdog_edges(const Filter_Run& run, const Uniforms_Postprocess_Secondary& u, Image source, Texture_Name scratch) {
    const P across = P::Raytrace_Postprocess_Filter_P_FDoG;
    set_uniform_f32(run.ctx, across, "sigma_e", u.post_proc_extra_P_FDOG_sigma_e);
    set_uniform_f32(run.ctx, across, "sigma_r", u.post_proc_extra_P_FDOG_sigma_r);
    set_uniform_f32(run.ctx, across, "tau", u.post_proc_extra_P_FDOG_tau);
    run(across, {source, {scratch, 1}}, {scratch, 0});
    const P along = P::Raytrace_Postprocess_Filter_FDoG;
    set_uniform_f32(run.ctx, along, "sigma_m", u.post_proc_extra_FDOG_sigma_m);
    set_uniform_f32(run.ctx, along, "phi", u.post_proc_extra_FDOG_phi);
    run(along, {{scratch, 0}, {scratch, 1}}, {scratch, 2});
}

}  // namespace

std::vector<std::array<float, 4>> sector_kernel_texels() {
    constexpr float pi = 3.14159265358979323846f;
    // Each texel's four channels mark membership in four sectors of a disc of radius 16 around the
    // point (15.5, 15.5).
    std::vector<std::array<float, 4>> texels(sector_kernel_size * sector_kernel_size);
    for (int row = 0; row < sector_kernel_size; ++row)
        for (int col = 0; col < sector_kernel_size; ++col) {
            const float x = float(col) - 15.5f;
            const float y = float(row) - 15.5f;
            for (int i = 0; i < 4; ++i) {
                // Angle in turns, turned by i eighths for channel i and wrapped into [-0.5, 0.5];
                // a sector is one eighth of a turn wide. Col 31, row 15 gives x 15.5, y -0.5 and a
                // about -0.005, inside for channel 0, but about 0.12 for channel 1, outside.
                float a = std::atan2(y, x) / (2 * pi) + float(i) * 0.125f;
                if (a > 0.5f) a -= 1;
                if (a < -0.5f) a += 1;
                const bool inside = std::abs(a) <= 0.0625f && std::sqrt(x * x + y * y) < 16;
                texels[size_t(row * sector_kernel_size + col)][size_t(i)] = inside ? 1.0f : 0.0f;
            }
        }
    return texels;
}

bool rendering_style_filters(const Uniforms_Postprocess_Secondary& u) {
    // Relies on the filtering styles being contiguous in Rendering_Style from Edge_detect_filter
    // to Colored_thick_strokes.
    return u.rendering_style >= int32_t(S::Edge_detect_filter) && u.rendering_style <= int32_t(S::Colored_thick_strokes);
}

void do_raymarch_postprocess_extra(Context& ctx, Texture_Name main, Texture_Name scratch) {
    const Uniforms_Postprocess_Secondary& u = ctx.sim_ctx.uniforms_postprocess_secondary;
    if (!rendering_style_filters(u)) return;
    const S style = S(u.rendering_style);
    Profile_Block block("Render: Raymarch Extra Postprocess");
    const auto [w, h] = render_pixels(ctx.sim_ctx);
    const Filter_Run run{ctx, {w, h, 1}};
    // The styled image is slot 1 of the main chain; every result ends up back there.
    const Image image{main, 1};
    // Results are filtered into scratch and copied back, so no filter pass writes the image it
    // reads.
    auto copy_back = [&](int64_t offset) { run(P::Copy, {{scratch, offset}}, image); };

    // The one-pass styles: filter into scratch[0], copy back.
    P single = P::Invalid;
    switch (style) {
        case S::Edge_detect_filter:
            single = P::Raytrace_Postprocess_Filter_EdgeDetect;
            set_uniform_f32x3(ctx, single, "edge_detect_color", u.edge_detect_color);
            set_uniform_f32(ctx, single, "edge_detect_ramp", u.edge_detect_ramp);
            set_uniform_i32(ctx, single, "edge_detect_style", u.edge_detect_style);
            set_uniform_f32(ctx, single, "edge_detect_base", u.edge_detect_base);
            break;
        case S::Chromatic_abberation:
            single = P::Raytrace_Postprocess_Filter_ChromaticAbberations;
            set_uniform_f32(ctx, single, "chromatic_abb_distort", u.chromatic_abb_distort);
            set_uniform_i32(ctx, single, "chromatic_abb_iterations", u.chromatic_abb_iterations);
            break;
        case S::Kuwahara:
            single = P::Raytrace_Postprocess_Filter_Kuwahara;
            set_uniform_f32(ctx, single, "kuwahara_intensity", u.kuwahara_intensity);
            // The Kuwahara radius reuses the anisotropic Kuwahara radius setting.
            set_uniform_f32(ctx, single, "kuwahara_radius", u.post_proc_extra_AKF_radius);
            break;
        default: break;
    }
    if (single != P::Invalid) {
        run(single, {image}, {scratch, 0});
        copy_back(0);
        return;
    }

    // Every style left here needs the flow map; the sector kernels are read only by the
    // Kuwahara-based ones, but are prepared for all.
    prepare_sector_kernels(ctx, u.post_proc_extra_AKF_sharpness);
    flow_map(run, image, scratch, u.post_proc_extra_GAU_sigma);
    switch (style) {
        case S::Anisotropic_Kuwahara:
            // Reads the blurred kernel in K0 slot 2.
            anisotropic_kuwahara(run, u, image, scratch, 2);
            copy_back(0);
            break;
        case S::Colored_thin_strokes:  // line-integral convolution
            set_uniform_f32(ctx, P::Raytrace_Postprocess_Filter_LIC, "sigma", u.post_proc_extra_LIC_sigma);
            run(P::Raytrace_Postprocess_Filter_LIC, {image, {scratch, 1}}, {scratch, 0});
            copy_back(0);
            break;
        case S::Thick_strokes:  // XDoG edges
            xdog_edges(run, u, image, scratch);
            // XDoG and FDoG leave their edges in scratch[2], so that slot is copied back.
            copy_back(2);
            break;
        case S::High_contrast_strokes:  // FDoG edges
            fdog_edges(run, u, image, scratch);
            copy_back(2);
            break;
        case S::Colored_thick_strokes:  // abstraction: Kuwahara regions, XDoG edges
            // XDoG must run first: it uses scratch[0] as its intermediate, which the Kuwahara pass
            // then overwrites with its regions; this path reads the unblurred kernel in slot 0.
            xdog_edges(run, u, image, scratch);
            anisotropic_kuwahara(run, u, image, scratch, 0);
            // Writes straight into the image from the scratch[0] regions and scratch[2] edges, so
            // no copy back follows.
            run(P::Raytrace_Postprocess_Filter_Abstraction, {{scratch, 0}, {scratch, 2}}, image);
            break;
        default: break;
    }
}

}  // namespace fumorant_simulator
