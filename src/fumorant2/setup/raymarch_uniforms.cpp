/*
 * Fills the ray-march uniform record from the Shading, Scene and Simulation nodes, along with the
 * context's scattering contributions. fill_raymarch_uniforms first calls fill_shading_fields for
 * the smoke, flames and fuel colouring. It then sets the scene-wide fields and calls
 * fill_lighting_fields for scattering and ambient occlusion from the Shading node's parameter set
 * in use.
 */
#include <algorithm>
#include <cmath>

#include "fumorant2/setup/render_uniforms.h"
#include "fumorant2/setup/shading_setup.h"
#include "fumorant2/setup/shading_values.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

namespace {

// 10^(percent) - 1: 100 % scatters ten times as much as none.
float scattering_of(double percent_value, float factor = 1.0f) {
    // The factor scales the exponent: a factor of 1 leaves it unchanged, and a smaller one pulls
    // the result toward 0 for positive percentages.
    return std::pow(10.0f, percent(percent_value) * factor) - 1.0f;
}

void fill_shading_fields(fs::Uniforms_Raymarch& r, const nodes::Node_Shading& sh, bool show_simulation) {
    // An element shows only when its switch is on and the simulation is shown; if either is off,
    // the level is 0.
    auto level = [&](bool on) { return on && show_simulation ? 1.0f : 0.0f; };
    r.smoke_R_ramp = float(sh.smoke_R_ramp);
    r.smoke_G_ramp = float(sh.smoke_G_ramp);
    r.smoke_B_ramp = float(sh.smoke_B_ramp);
    r.smoke_coloring_source = int32_t(sh.smoke_coloring_source);
    // Each remap range becomes an offset and a scale through remap_of.
    const Remap smoke = remap_of(sh.smoke_remap_range);
    r.smoke_remap_offset = smoke.offset;
    r.smoke_remap_scale = smoke.scale;
    r.smoke_remap_ramp = float(sh.smoke_remap_ramp);
    r.smoke_remap_by_temp = sh.smoke_remap_by_temp;
    const Remap smoke_temp = remap_of(sh.smoke_remap_range_temp);
    r.smoke_remap_offset_temp = smoke_temp.offset;
    r.smoke_remap_scale_temp = smoke_temp.scale;
    r.color_thin_smoke = linearised(sh.color_thin_smoke.rgba);
    const bool single = sh.smoke_coloring_source == fs::Smoke_Coloring_Type::Single_Color;
    // With Single_Color colouring, the single smoke colour stands in for the dense one.
    r.color_dense_smoke = linearised(single ? sh.color_single_smoke.rgba : sh.color_dense_smoke.rgba);
    r.smoke_density_scale = percent(sh.smoke_density_scale);
    r.flames_density_scale = percent(sh.flames_density_scale);
    r.element_smoke_level = level(sh.element_smoke_level);
    r.element_flames_level = level(sh.element_flames_level);
    r.element_fuel_level = level(sh.element_fuel_level);
    r.raymarch_sharpening = sh.raymarch_sharpening;
    // Scaled by 0.01 here, so 50 gives 0.5.
    r.raymarch_sharpening_intensityS = float(sh.raymarch_sharpening_intensityS) * 0.01f;
    r.raymarch_sharpening_intensityF = float(sh.raymarch_sharpening_intensityF) * 0.01f;
    r.raymarch_sharpening_intensityT = float(sh.raymarch_sharpening_intensityT) * 0.01f;
    r.color_fuel = as_float(sh.color_fuel.rgb);
    r.fuel_density_scale = percent(sh.fuel_density_scale);
    r.fuel_density_min = percent(sh.fuel_density_min);
    r.flames_density_min = percent(sh.flames_density_min);
    r.smoke_density_min = percent(sh.smoke_density_min);
    r.smoke_density_clamp = percent(sh.smoke_density_clamp);
    r.masking_intensity = percent(sh.masking_intensity);
    r.flames_alpha = percent(sh.flames_alpha);
    const Remap flames = remap_of(sh.flames_remap_range);
    r.flames_remap_offset = flames.offset;
    r.flames_remap_scale = flames.scale;
    r.flames_remap_ramp = float(sh.flames_remap_ramp);
    r.flames_remap_clamp = sh.flames_remap_clamp;
    r.flames_Ramp_color = as_float(sh.flames_Ramp_color.rgba);
    r.flames_masking_by_flames = percent(sh.flames_masking_by_flames);
    r.flames_masking_by_density = percent(sh.flames_masking_by_density);
    r.flames_R_ramp = float(sh.flames_R_ramp);
    r.flames_G_ramp = float(sh.flames_G_ramp);
    r.flames_B_ramp = float(sh.flames_B_ramp);
    r.blackbody_scale = percent(sh.blackbody_scale);
    r.masking_active = sh.masking_active;
    r.masking_ramp = float(sh.masking_ramp);
    r.masking_reference = float(sh.masking_reference);
    r.masking_width = float(sh.masking_width);
    r.flames_coloring_source = int32_t(sh.flames_coloring_source);

    // When translucency is active, the minimum is the level less half the width (a level of 50 and
    // a width of 20 give 40) and the scale is 1. Otherwise the minimum is set to 10000.
    if (sh.flames_translucency_active) {
        r.translucency_min = float(sh.flames_translucency_level - 0.5 * sh.flames_translucency_width);
        r.translucency_scale = 1.0f;
    } else {
        r.translucency_min = 10000.0f;
        r.translucency_scale = guarded_reciprocal(sh.flames_translucency_width);
    }
}

void fill_lighting_fields(fs::Uniforms_Raymarch& r, const nodes::Node_Shading_adv_parameters& p,
                          double ground_distance) {
    r.scattering_intensity = scattering_of(p.scattering_intensity);
    r.scattering_intensity_shapes = scattering_of(p.scattering_intensity_shapes);
    // A ground above the grid scatters less the farther away it is.
    const float g = std::exp(std::min(float(ground_distance) * -0.1f, 0.0f));
    r.scattering_intensity_ground = scattering_of(p.scattering_intensity_ground, g);

    // Each AO strength multiplies two percentages, so 50 and 80 give 0.4.
    const auto k_em = float(p.ao_intensity_em * p.ao_intensity * 0.0001);
    const auto k_dl = float(p.ao_intensity_dl * p.ao_intensity * 0.0001);
    for (size_t i = 0; i < 3; ++i) {
        // Each channel's strength shrinks by its extinction: an extinction of 0.25 applied to 0.4
        // leaves 0.3.
        const float keep = 1.0f - float(p.ao_extinction.rgb[i]);
        r.ao_intensity_em[i] = keep * k_em;
        r.ao_intensity_dl[i] = keep * k_dl;
    }
    r.ao_max_attenuation_em = percent(p.ao_max_attenuation_em);
    r.ao_max_attenuation_dl = percent(p.ao_max_attenuation_dl);
    r.ao_radius = float(p.ao_radius);
    r.ao_active = p.ao_active;
}

}  // namespace

void fill_raymarch_uniforms(fs::Simulation_Context& ctx, const Raymarch_Sources& src) {
    const nodes::Node_Shading& sh = src.shading;
    auto& r = ctx.uniforms_raymarch;
    fill_shading_fields(r, sh, src.show_simulation);
    r.rendering_style = int32_t(src.scene.rendering_style);
    r.simulation_mode = int32_t(src.sim.simulation_mode);
    // This setup always writes the combined layer.
    r.render_layer = fs::Render_Layer::Render_Combined;
    r.translucency_limit = float(src.scene.translucency_limit);
    r.translucency_sharpen = percent(src.scene.translucency_sharpen);
    fill_lighting_fields(r, shading_parameters_in_use(sh), src.ground_distance);

    // Flames feed the scattering only when either flames switch is on, the simulation is shown and
    // a volume is connected; otherwise the contribution is 0.
    const bool flames_scatter = (sh.flames_scattering_contribution || sh.element_flames_level) &&
                                src.show_simulation && src.vol_connect;
    ctx.flames_contribution_to_scattering = flames_scatter ? percent(sh.flames_scattering_contribution_intensity) : 0;
    ctx.direct_contribution_to_scattering = percent(sh.direct_scattering_contribution);
    ctx.particles_contribution_to_scattering = percent(sh.particles_scattering_contribution);
}

}  // namespace fumorant2
