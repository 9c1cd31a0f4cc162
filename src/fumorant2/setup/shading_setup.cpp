/*
 * Fills the frame's shading context and part of the simulation context from the Shading node and
 * the nodes around it. Each function writes its own group of fields: the shading parameters, the
 * light list, the sky and ground, and the density display. Fields are converted from double to
 * float. Fuel and smoke colours are linearised, while the other colours are copied as they are. A
 * group that is absent resets only its flags and style, so its other fields keep the values from
 * the last call.
 */
#include "fumorant2/setup/shading_setup.h"

#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/nodes/node_skybox.h"
#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/setup/graph_queries.h"
#include "fumorant2/setup/light_data.h"
#include "fumorant2/setup/shading_values.h"
#include "graph/parameter.h"
#include "runtime/log.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;
using nodes::Search_Direction;

const nodes::Node_Shading_adv_parameters& shading_parameters_in_use(const nodes::Node_Shading& shading) {
    // Both branches are the same parameter type, so the callers never need to know which mode is
    // active.
    return shading.adv_mode ? shading.adv_parameters : shading.remap_parameters;
}

void setup_shading_context(fs::Shading_Context& sc, const nodes::Node_Shading& shading, bool vol_connect) {
    const auto& p = shading_parameters_in_use(shading);
    sc.has_shading = true;
    sc.extinction_color = as_float(p.extinction_color.rgb);
    sc.shadow_softness = float(p.shadow_softness);
    sc.scattering_intensity = float(p.scattering_intensity);
    sc.scattering_intensity_shapes = float(p.scattering_intensity_shapes);
    sc.scattering_intensity_ground = float(p.scattering_intensity_ground);
    sc.scattering_attenuation = float(p.scattering_attenuation);
    sc.scattering_tinting = as_float(p.scattering_tinting.rgb);
    sc.shadowing_scattering = float(p.shadowing_scattering);
    sc.shapes_shadowing_intensity = float(p.shapes_shadowing_intensity);
    sc.powder_intensity = float(p.powder_intensity);
    sc.mopf_attenuation = float(p.mopf_attenuation);
    sc.mopf_contribution = float(p.mopf_contribution);
    sc.mopf_phase_attenuation = float(p.mopf_phase_attenuation);
    sc.mopf_phase_excentricity = float(p.mopf_phase_excentricity);
    sc.mopf_octaves = int64_t(p.mopf_octaves);

    // Without a volume connection the shadow density stays at the 0.001 floor and shadowing is
    // off. With a connection the floor is added to the parameter, so a parameter of 0 still gives
    // 0.001.
    sc.max_shadow_density = vol_connect ? 0.001f + float(p.max_shadow_density) : 0.001f;
    sc.shadowing_intensity = vol_connect ? float(p.shadowing_intensity) : 0.0f;

    sc.scattering_radius = float(shading.scattering_radius);
    sc.scattering_occlusion = float(shading.scattering_occlusion);
    sc.masking_low_freq = float(shading.masking_low_freq);
    sc.masking_med_freq = float(shading.masking_med_freq);
    sc.masking_hi_freq = float(shading.masking_hi_freq);
    sc.blackbody_intensity = float(shading.blackbody_intensity);

    // These colours go through c^2.2 on R, G and B, with alpha copied. The extinction and
    // scattering colours above are only narrowed to float.
    sc.color_fuel = linearised(shading.color_fuel.rgb);
    const bool single = shading.smoke_coloring_source == fs::Smoke_Coloring_Type::Single_Color;
    // In single-colour mode the dense smoke takes the single smoke colour, while thin smoke always
    // uses its own colour.
    sc.color_dense_smoke = linearised(single ? shading.color_single_smoke.rgba : shading.color_dense_smoke.rgba);
    sc.color_thin_smoke = linearised(shading.color_thin_smoke.rgba);
}

namespace {

// Gives true only when the "active" parameter exists, resolves and holds a non-zero enum value. A
// missing parameter is logged and treated as off.
bool light_switched_on(graph::Node* light) {
    const auto& names = light->info->parameter_name_map;
    auto it = names.find("active");
    if (it == names.end() || !graph::resolve_parameter(light, it->second)) {
        runtime::log_error("Light node {} has no \"active\" parameter; it is left out", light->id);
        return false;
    }
    return graph::get_parameter_enum_value(light, it->second) != 0;
}

}  // namespace

void setup_lights(fs::Shading_Context& sc, graph::Context& root, nodes::Node_Shading* shading,
                  nodes::Node_Scene* scene) {
    // Cleared first, so calling this every frame rebuilds the list instead of adding to it.
    sc.lights_data.clear();
    // Only the root graph's own node list is scanned, so lights are kept in that node order.
    for (graph::Node* node : root.nodes) {
        if (!is_light_node(node)) continue;
        auto* feeds = nodes::find_connected_node<nodes::Node_Shading>(node, Search_Direction::Downstream);
        // The light must lead downstream to exactly this Shading node. A light that feeds some
        // other Shading node is skipped.
        if (!feeds || feeds != shading) continue;
        // The Shading node it feeds must in turn lead downstream to this Scene. The check is
        // repeated for each light.
        if (nodes::find_connected_scene_node(feeds, Search_Direction::Downstream) != scene) continue;
        if (!light_switched_on(node)) continue;
        // A light for which light_data_from_node gives nothing is dropped without an error.
        if (auto light = light_data_from_node(node)) sc.lights_data.push_back(*light);
    }
}

void setup_sky_and_ground(fs::Shading_Context& sc, nodes::Node_Scene* scene) {
    nodes::Node_Skybox* sky = nodes::find_connected_skybox_node(scene);
    sc.has_skybox = sky != nullptr;
    fs::Skybox_Data& s = sc.skybox_data;
    // Without a skybox only the sun flag and the background style are reset. The colours and
    // intensities keep their earlier values.
    if (!sky) {
        s.has_sun = false;
        s.background_style = {};
    } else {
        s.background_style = sky->background_style;
        s.background_color = as_float(sky->background_color.rgb);
        s.background_secondary_color = as_float(sky->background_secondary_color.rgb);
        s.background_intensity = float(sky->background_intensity);
        s.background_atm_MIE = float(sky->background_atm_MIE);
        s.background_atm_RAYLEIGH = float(sky->background_atm_RAYLEIGH);
        s.background_atm_color = as_float(sky->background_atm_color.rgb);
        s.background_shade_min = float(sky->background_shade_min);
        s.background_shade_max = float(sky->background_shade_max);
        // The sun feeds the sky whatever its own switch says.
        auto* sun = nodes::find_connected_node<nodes::Node_Light_Directional>(sky, Search_Direction::Upstream);
        s.has_sun = sun != nullptr;
        // The sun's data is read as the directional alternative. When there is no sun, only the
        // intensity is zeroed and the rest of the sun data is left as it was.
        if (sun) s.sun_light_data = std::get<fs::Directional_Light_Data>(*light_data_from_node(sun));
        else s.sun_light_data.intensity = 0;
    }

    nodes::Node_Ground* ground = find_upstream_ground_node(scene);
    sc.has_ground = ground != nullptr;
    fs::Ground_Data& g = sc.ground_data;
    // Without a ground only the style is reset, and the other ground fields keep their earlier
    // values.
    if (!ground) {
        g.ground_style = {};
        return;
    }
    g.ground_style = ground->ground_style;
    g.ground_distance = float(ground->ground_distance);
    g.ground_scale = float(ground->ground_scale);
    g.ground_lit_radius = float(ground->ground_lit_radius);
    g.ground_shadow = float(ground->ground_shadow);
    g.ground_primary = as_float(ground->ground_primary.rgb);
    g.ground_secondary = as_float(ground->ground_secondary.rgb);
    // The grid and axis colours and the line thicknesses are fixed here rather than read from the
    // node.
    g.ground_grid_color = {0.102f, 0.11f, 0.114f};
    g.ground_major_grid = {0.251f, 0.251f, 0.251f};
    g.ground_minor_grid = {0.157f, 0.157f, 0.157f};
    g.ground_axis_x = {0.494f, 0.176f, 0.227f};
    g.ground_axis_y = {0.055f, 0.33f, 0.004f};
    g.ground_axis_thickness = 0.5f;
    g.ground_major_thickness = 0.5f;
    g.ground_minor_thickness = 0.5f;
    g.ground_grid_smoothing = 0.75f;
}

// These display colours are only narrowed to float, not linearised, unlike the shading context's
// smoke colours.
void setup_density_display(fs::Simulation_Context& ctx, const nodes::Node_Shading& shading) {
    ctx.fuel_density_scale = float(shading.fuel_density_scale);
    ctx.fuel_density_min = float(shading.fuel_density_min);
    ctx.smoke_density_scale = float(shading.smoke_density_scale);
    ctx.smoke_density_min = float(shading.smoke_density_min);
    ctx.smoke_density_clamp = float(shading.smoke_density_clamp);
    ctx.flames_density_scale = float(shading.flames_density_scale);
    ctx.flames_density_min = float(shading.flames_density_min);
    ctx.color_thin_smoke = as_float(shading.color_thin_smoke.rgba);
    ctx.color_dense_smoke = as_float(shading.color_dense_smoke.rgba);
    ctx.smoke_coloring_source = int32_t(shading.smoke_coloring_source);
    // Turns the range into an offset and scale so that v * scale + offset maps min to 0 and max to
    // 1. For example, [0.2, 0.7] gives width 0.5, scale 2 and offset -0.4, and 0.2 * 2 - 0.4 = 0.
    const Remap remap = remap_of(shading.smoke_remap_range);
    ctx.smoke_remap_offset = remap.offset;
    ctx.smoke_remap_scale = remap.scale;
    const Remap remap_temp = remap_of(shading.smoke_remap_range_temp);
    ctx.smoke_remap_offset_temp = remap_temp.offset;
    ctx.smoke_remap_scale_temp = remap_temp.scale;
    ctx.smoke_remap_ramp = float(shading.smoke_remap_ramp);
    ctx.smoke_remap_by_temp = shading.smoke_remap_by_temp;
    ctx.smoke_R_ramp = float(shading.smoke_R_ramp);
    ctx.smoke_G_ramp = float(shading.smoke_G_ramp);
    ctx.smoke_B_ramp = float(shading.smoke_B_ramp);
    ctx.element_fuel_level = shading.element_fuel_level;
    ctx.element_smoke_level = shading.element_smoke_level;
}

}  // namespace fumorant2
