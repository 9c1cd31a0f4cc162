/*
 * Fills the post-processing uniform records from the Scene node and keeps the frame counters that
 * both the post-process and ray-march records carry. advance_frame_counters does not depend on the
 * Scene. fill_postprocess_uniforms converts each Scene value to the type or scale the shader
 * reads, rounds integer settings with round_half_away and holds divisors at their lower bounds.
 */
#include <algorithm>
#include <cmath>

#include "fumorant2/setup/render_uniforms.h"
#include "fumorant2/setup/shading_values.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

// std::round rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3; the result is then
// narrowed to 32 bits.
int32_t round_half_away(double x) { return int32_t(std::round(x)); }

void advance_frame_counters(fs::Simulation_Context& ctx) {
    // Truncated toward zero, so 1.51 s of simulated time gives frame 90.
    ctx.frameID = int64_t(ctx.simulation_time * 60);
    // Flips between 0 and 1 on each call, whatever the simulation time; setup_records_hash masks
    // this value out.
    ctx.frame_oddness = 1 - ctx.frame_oddness;
    const auto count = int32_t(ctx.frameID);
    const auto oddness = int32_t(ctx.frame_oddness);
    // Both records get the same count and parity, so the two passes agree on the frame.
    ctx.uniforms_postprocess.frame_count = count;
    ctx.uniforms_postprocess.frame_oddness = oddness;
    ctx.uniforms_raymarch.frame_count = count;
    ctx.uniforms_raymarch.frame_oddness = oddness;
}

void fill_postprocess_uniforms(fs::Simulation_Context& ctx, const nodes::Node_Scene& s) {
    auto& p = ctx.uniforms_postprocess;
    // Enums go to the GPU as their integer values.
    p.hdr_tonemapping_mode = int32_t(s.hdr_tonemapping_mode);
    p.exposure = float(s.exposure);
    p.real_gamma = float(s.real_gamma);
    p.color_vibrance = float(s.color_vibrance);
    p.bloom_intensity = float(s.bloom_intensity);
    p.bloom_radius = float(s.bloom_radius);
    p.brightness = float(s.brightness);
    p.contrast = float(s.contrast);
    p.saturation = float(s.saturation);

    auto& q = ctx.uniforms_postprocess_secondary;
    q.tonemap_dithering = percent(s.tonemap_dithering);
    q.rendering_style = int32_t(s.rendering_style);
    // The shaders divide by the quantisation counts, the pixel size, the vignette width
    // and the dither pattern's size; a file can hold values below the parameters' bounds.
    q.quantization_RGB = std::max(round_half_away(s.quantization_RGB), 1);
    q.pixel_size = std::max(round_half_away(s.pixel_size), 1);
    q.dither_type = int32_t(s.dither_type);
    q.quantization_dithering = float(s.quantization_dithering);
    q.quantization_Hue = std::max(round_half_away(s.quantization_Hue), 1);
    q.quantization_Value = std::max(round_half_away(s.quantization_Value), 1);
    q.quantization_Saturation = std::max(round_half_away(s.quantization_Saturation), 1);
    q.kuwahara_intensity = percent(s.kuwahara_intensity);
    q.chromatic_abb_distort = percent(s.chromatic_abb_distort);
    // The iteration count is held at 1 or more in the same way.
    q.chromatic_abb_iterations = std::max(round_half_away(s.chromatic_abb_iterations), 1);
    q.edge_detect_color = as_float(s.edge_detect_color.rgb);
    // The ramp is passed as its guarded reciprocal rather than as it stands.
    q.edge_detect_ramp = guarded_reciprocal(s.edge_detect_ramp);
    q.edge_detect_style = int32_t(s.edge_detect_style);
    q.edge_detect_base = percent(s.edge_detect_base);
    q.vignette_width = std::max(round_half_away(s.vignette_width), 1);  // the Scene node's lower bound
    // The offset may be negative and is only rounded.
    q.vignette_offset = round_half_away(s.vignette_offset);
    q.vignette_roundness = percent(s.vignette_roundness);
    q.vignette_intensity = percent(s.vignette_intensity);
    q.post_proc_extra_AKF_radius = float(s.post_proc_extra_AKF_radius);
    q.post_proc_extra_AKF_anisotropy = percent(s.post_proc_extra_AKF_aniso);
    q.post_proc_extra_FDOG_sigma_m = float(s.post_proc_extra_FDOG_sigma_m);
    q.post_proc_extra_FDOG_phi = float(s.post_proc_extra_FDOG_phi);
    q.post_proc_extra_FXDOG_sigma_m = float(s.post_proc_extra_FXDOG_sigma_m);
    q.post_proc_extra_FXDOG_contrast = float(s.post_proc_extra_FXDOG_contrast);
    q.post_proc_extra_FXDOG_luminosity = float(s.post_proc_extra_FXDOG_luminosity);
    q.post_proc_extra_GAU_sigma = float(s.post_proc_extra_GAU_sigma);
    q.post_proc_extra_AKF_sharpness = percent(s.post_proc_extra_AKF_sharpness);
    q.post_proc_extra_LIC_sigma = float(s.post_proc_extra_LIC_sigma);
    q.post_proc_extra_P_FDOG_sigma_e = float(s.post_proc_extra_P_FDOG_sigma_e);
    q.post_proc_extra_P_FDOG_sigma_r = float(s.post_proc_extra_P_FDOG_sigma_r);
    q.post_proc_extra_P_FDOG_tau = float(s.post_proc_extra_P_FDOG_tau);
    q.post_proc_extra_P_FXDOG_sigma = float(s.post_proc_extra_P_FXDOG_sigma);
    q.post_proc_extra_P_FXDOG_k = float(s.post_proc_extra_P_FXDOG_k);
    q.post_proc_extra_P_FXDOG_p = float(s.post_proc_extra_P_FXDOG_p);
    q.remap_ramp = float(s.remap_ramp);
    q.remap_style = int32_t(s.remap_style);
    q.remap_weight_channels = s.remap_weight_channels;
    q.remap_dither_intensity = float(s.remap_dither_intensity);
    q.remap_dither_type = int32_t(s.remap_dither_type);
    q.remap_dither_size = std::max(round_half_away(s.remap_dither_size), 2);  // the Scene node's lower bound
}

}  // namespace fumorant2
