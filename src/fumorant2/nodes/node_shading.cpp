// The Shading node type: its description and pins, its tabs and their entries (which
// follow the Simulation node behind the same Scene and the colour pins' links), and the
// update that derives the lighting values in force and exposes the colour pins.

#include "fumorant2/nodes/node_shading.h"

#include <algorithm>

#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/parameter_lists.h"
#include "graph/parameter.h"

namespace nodes {

graph::Node_Info shading_node_info;

// The tab list depends on adv_mode. "AO (adv)" appears third, between Scattering and Emissive
// masking, and only in advanced mode. Simple mode therefore shows seven tabs and advanced mode
// eight.
static void get_tabs(graph::Node* node, std::vector<std::string>* res) {
    const auto* shading = graph::node_as<Node_Shading>(node);
    append(res, {"Lighting", "Scattering"});
    if (shading->adv_mode) res->emplace_back("AO (adv)");
    append(res, {"Emissive masking", "Flames", "Smoke", "Fuel", "Rendering"});
}

// A colour input of the node, found by label, and the node its first link leads to.
struct Color_Pin {
    graph::Input_Pin* pin = nullptr;  // absent until the colour is exposed
    graph::Node* source = nullptr;    // nullptr while unlinked
};

// The pin is found by its label, and its first link is read again on every call. The listed
// entries therefore follow exposing and linking without any stored state.
static Color_Pin find_color_pin(const graph::Node* node, std::string_view label) {
    Color_Pin c;
    c.pin = graph::find_input_pin_by_label(node, label);
    c.source = first_linked_node(c.pin);
    return c;
}

// What an exposed colour still needs: a pin, then a link.
static std::string_view exposed_color_warning(const Color_Pin& c, std::string_view expose, std::string_view connect) {
    if (c.pin == nullptr) return expose;
    if (c.source == nullptr) return connect;
    return {};
}

// Builds the Flames tab; everything after the combustion check needs a Simulation node in
// combustion mode.
static void append_flames(const Node_Shading* shading, const Node_Simulation* sim, Entries* res) {
    // Without combustion there are no flames; the colour stays listed so that its pin stays.
    if (sim == nullptr || sim->simulation_mode != fs::Simulation_Mode::Combustion) {
        res->emplace_back("#hidden flames_Ramp_color");
        return;
    }
    res->emplace_back("element_flames_level");
    // flames_scattering_contribution is offered only while element_flames_level is off.
    if (!shading->element_flames_level) res->emplace_back("flames_scattering_contribution");
    const Color_Pin fire = find_color_pin(shading, "Fire color");
    // The colouring block appears when flames are shown, when they contribute to scattering, or
    // when something is linked to Fire color. A linked pin therefore keeps its controls visible
    // even with both switches off.
    if (shading->element_flames_level || shading->flames_scattering_contribution || fire.source != nullptr) {
        append(res, {"#temperature_histogram_for_flames", "flames_remap_range", "flames_remap_ramp",
                     "flames_remap_clamp", "flames_masking_by_flames", "flames_masking_by_density",
                     "flames_coloring_source"});
        // Each colouring source lists its own controls and a note about the Fire color pin.
        // Blackbody says any link is ignored. Color_Ramp warns only when the link is a gradient.
        // Exposed_Color_Gradient warns until the pin exists and is linked.
        switch (shading->flames_coloring_source) {
            case fs::Flames_Coloring_Type::Blackbody:
                if (fire.source != nullptr)
                    res->emplace_back("#label Fire color is ignored when using blackbody coloring scheme");
                res->emplace_back("blackbody_scale");
                break;
            case fs::Flames_Coloring_Type::Color_Ramp:
                append_with_optional_warning(res, "flames_Ramp_color",
                                             is_color_gradient_node(fire.source)
                                                 ? "Gradients are ignored when using color ramp coloring scheme"
                                                 : "");
                append(res, {"flames_R_ramp", "flames_G_ramp", "flames_B_ramp", "#color_ramp_output_flames"});
                break;
            case fs::Flames_Coloring_Type::Exposed_Color_Gradient:
                append_with_optional_warning(
                    res, "flames_Ramp_color",
                    exposed_color_warning(fire, "Expose the fire color to use a color gradient",
                                          "Connect the fire color pin to a gradient, color or modulator node"));
                break;
        }
    }
    // Translucency and density entries are listed under combustion whether or not the colouring
    // block was shown.
    res->emplace_back("flames_translucency_active");
    if (shading->flames_translucency_active) append(res, {"flames_translucency_level", "flames_translucency_width"});
    append(res, {"flames_density_min", "flames_density_scale", "flames_alpha"});
}

// Builds the Smoke tab. Unlike element_flames_level, element_smoke_level is listed even without
// combustion.
static void append_smoke(const Node_Shading* shading, const Node_Simulation* sim, Entries* res) {
    res->emplace_back("element_smoke_level");
    const Color_Pin smoke = find_color_pin(shading, "Smoke color");
    // With smoke off and nothing linked to Smoke color, only the hidden colour entry follows. That
    // entry keeps an exposed pin listed.
    if (!shading->element_smoke_level && smoke.source == nullptr) {
        res->emplace_back("#hidden color_single_smoke");
        return;
    }
    // The remapping and colouring entries need combustion. Without it, only the three density
    // entries follow the switch.
    if (sim != nullptr && sim->simulation_mode == fs::Simulation_Mode::Combustion) {
        res->emplace_back("smoke_remap_by_temp");
        // smoke_remap_by_temp chooses the temperature histogram and range over the plain smoke
        // histogram and smoke_remap_range. smoke_remap_ramp and the colouring source follow in
        // either case.
        if (shading->smoke_remap_by_temp)
            append(res, {"#temperature_histogram_for_smoke", "smoke_remap_range_temp"});
        else
            append(res, {"#smoke_histogram", "smoke_remap_range"});
        append(res, {"smoke_remap_ramp", "smoke_coloring_source"});
        switch (shading->smoke_coloring_source) {
            case fs::Smoke_Coloring_Type::Single_Color:
                append_with_optional_warning(res, "color_single_smoke",
                                             is_color_gradient_node(smoke.source)
                                                 ? "Gradients are ignored when using single color coloring scheme"
                                                 : "");
                break;
            case fs::Smoke_Coloring_Type::Color_Ramp:
                // color_single_smoke is not listed for this source. Once Color_Ramp is chosen, a
                // pin exposed for it is pruned by the graph's update.
                append(res, {"color_thin_smoke", "color_dense_smoke", "smoke_R_ramp", "smoke_G_ramp", "smoke_B_ramp",
                             "#color_ramp_output_smoke"});
                break;
            case fs::Smoke_Coloring_Type::Exposed_Color_Gradient:
                append_with_optional_warning(
                    res, "color_single_smoke",
                    exposed_color_warning(smoke, "Expose the smoke color to use a color gradient",
                                          "Connect the smoke color pin to a gradient, color or modulator node"));
                break;
        }
    }
    // These are listed whenever smoke is shown or its colour pin is linked, with or without
    // combustion.
    append(res, {"smoke_density_min", "smoke_density_clamp", "smoke_density_scale"});
}

// sim is null when no Scene lies downstream or no Simulation lies upstream of it. Every use below
// checks for null before reading simulation_mode.
static void get_parameters(graph::Node* node, std::string_view tab, std::vector<std::string>* res) {
    const auto* shading = graph::node_as<Node_Shading>(node);
    // The Simulation node that drives this shading: upstream of the Scene it feeds.
    const Node_Simulation* sim =
        find_connected_simulation_node(find_connected_scene_node(node, Search_Direction::Downstream),
                                       Search_Direction::Upstream);
    if (tab == "Lighting") {
        // adv_mode is listed only in simple mode. In advanced mode, advanced_mode_reset_note takes
        // its place at the head of the tab.
        if (!shading->adv_mode)
            append(res, {"adv_mode", "master_shadowing_sharpness", "master_lighting_anisotropy", "master_ao",
                         "master_extinction_color", "master_shadowing_intensity", "master_smoke_thickness"});
        else
            append(res, {advanced_mode_reset_note, "adv_parameters.shadowing_intensity",
                         "adv_parameters.shapes_shadowing_intensity", "adv_parameters.max_shadow_density",
                         "adv_parameters.extinction_color"});
    } else if (tab == "Scattering") {
        // Five entries appear in both modes; advanced mode adds the adv_parameters scattering and
        // shadow values around them.
        if (!shading->adv_mode)
            append(res, {"direct_scattering_contribution", "flames_scattering_contribution_intensity",
                         "particles_scattering_contribution", "scattering_radius", "scattering_occlusion"});
        else
            append(res, {"adv_parameters.mopf_attenuation", "adv_parameters.mopf_contribution",
                         "adv_parameters.mopf_phase_attenuation", "adv_parameters.mopf_phase_excentricity",
                         "adv_parameters.mopf_octaves", "adv_parameters.shadowing_scattering",
                         "adv_parameters.shadow_softness", "direct_scattering_contribution",
                         "flames_scattering_contribution_intensity", "particles_scattering_contribution",
                         "adv_parameters.scattering_intensity", "adv_parameters.scattering_intensity_shapes",
                         "adv_parameters.scattering_intensity_ground", "scattering_radius", "scattering_occlusion",
                         "adv_parameters.scattering_attenuation", "adv_parameters.scattering_tinting",
                         "adv_parameters.powder_intensity"});
    } else if (tab == "AO (adv)") {
        // This branch is reached only in advanced mode, because get_tabs lists this tab only then.
        append(res, {"adv_parameters.ao_active", "adv_parameters.ao_intensity", "adv_parameters.ao_intensity_dl",
                     "adv_parameters.ao_max_attenuation_dl", "adv_parameters.ao_intensity_em",
                     "adv_parameters.ao_max_attenuation_em", "adv_parameters.ao_extinction",
                     "adv_parameters.ao_radius"});
    } else if (tab == "Emissive masking") {
        append(res, {"masking_active", "masking_reference", "masking_width", "masking_ramp", "masking_intensity",
                     "masking_low_freq", "masking_med_freq", "masking_hi_freq"});
    } else if (tab == "Flames") {
        append_flames(shading, sim, res);
    } else if (tab == "Smoke") {
        append_smoke(shading, sim, res);
    } else if (tab == "Fuel") {
        res->emplace_back("element_fuel_level");
        // The fuel controls need all three conditions: a Simulation node, element_fuel_level on,
        // and combustion mode. Otherwise only the switch shows.
        if (sim != nullptr && shading->element_fuel_level && sim->simulation_mode == fs::Simulation_Mode::Combustion)
            append(res, {"#fuel_histogram", "color_fuel", "fuel_density_min", "fuel_density_scale"});
    } else if (tab == "Rendering") {
        append(res, {"raymarch_sharpening", "raymarch_sharpening_intensityS", "raymarch_sharpening_intensityF",
                     "raymarch_sharpening_intensityT"});
    }
}

// Simple mode: the whole lighting block in force follows from the master values.
// Switching advanced mode on starts it from what the master values produced.
static void update_lighting(Node_Shading* shading) {
    if (!shading->adv_mode) {
        // Sharpness is a percentage. A sharpness of 0 gives sh = 1, 100 gives 0, and anything
        // above 100 is clamped to 0. For example, sharpness 40 gives sh 0.6, so
        // shadowing_scattering is 1.5 and shadow_softness is 120.
        const double sh = std::max(0.0, 1 - shading->master_shadowing_sharpness * 0.01);
        // These are percentages scaled so that 100 becomes 1, and they are not clamped. For
        // example, thickness 50 gives th 0.5 and max_shadow_density 0.26.
        const double th = shading->master_smoke_thickness * 0.01;
        const double an = shading->master_lighting_anisotropy * 0.01;
        const double ao = shading->master_ao * 0.01;
        const graph::Color_Rgb col = shading->master_extinction_color;
        // In simple mode every field of the derived block is rewritten on each update, so nothing
        // written to remap_parameters elsewhere survives.
        Node_Shading_adv_parameters& r = shading->remap_parameters;
        r.shadowing_intensity = shading->master_shadowing_intensity;
        r.shapes_shadowing_intensity = 100;
        r.shadowing_scattering = sh * 2.5;
        r.shadow_softness = sh * 200;
        r.max_shadow_density = th * 0.5 + 0.01;
        r.extinction_color = col;
        r.mopf_attenuation = 95;
        r.mopf_contribution = 85;
        r.mopf_phase_attenuation = 10;
        r.mopf_octaves = 15;
        r.mopf_phase_excentricity = an * 100;
        r.scattering_intensity = 150;
        r.scattering_intensity_shapes = 100;
        r.scattering_intensity_ground = 25;
        r.scattering_attenuation = 0;
        r.scattering_tinting = col;
        r.powder_intensity = 0;
        // AO is switched on only for a positive master_ao. For example, master_ao 50 gives ao 0.5,
        // ao_intensity 50, and both max attenuations 60 × 0.25 + 35 = 50.
        r.ao_active = ao > 0;
        r.ao_intensity = ao * 100;
        r.ao_intensity_dl = 100;
        r.ao_intensity_em = 100;
        r.ao_max_attenuation_em = 60 * ao * ao + 35;
        r.ao_max_attenuation_dl = 60 * ao * ao + 35;
        r.ao_radius = 1;
        r.ao_extinction = col;
    } else if (!shading->previous_mode) {
        shading->adv_parameters = shading->remap_parameters;
    }
    // This must come after the branch, so that the next update compares against this update's
    // mode.
    shading->previous_mode = shading->adv_mode;
}

// Makes the parameter driven by a pin of its own: a pin it has stays; an automation or a
// random range gives way to the pin.
static void ensure_parameter_pin(graph::Node* node, std::string_view key) {
    // A key not in the node type's parameter table is ignored.
    const auto it = node->info->parameter_name_map.find(key);
    if (it == node->info->parameter_name_map.end()) return;
    const int64_t id = it->second;
    switch (graph::get_parameter_override(node, id)) {
        case graph::Parameter_Override::Pin: return;
        // The automation or randomization entry for the id is erased before add_parameter_pin
        // runs.
        case graph::Parameter_Override::Automation: node->parameter_automation.erase(id); break;
        case graph::Parameter_Override::Randomization: node->parameter_randomization.erase(id); break;
        case graph::Parameter_Override::None: break;
    }
    graph::add_parameter_pin(node, id);
}

// Derives the lighting values first, then makes sure each colour set to Exposed_Color_Gradient has
// its pin. Other colouring sources add no pin here.
static void update(graph::Node* node) {
    auto* shading = graph::node_as<Node_Shading>(node);
    update_lighting(shading);
    // The pins stay until no tab lists their parameter; the graph's update prunes them then.
    if (shading->flames_coloring_source == fs::Flames_Coloring_Type::Exposed_Color_Gradient)
        ensure_parameter_pin(node, "flames_Ramp_color");
    if (shading->smoke_coloring_source == fs::Smoke_Coloring_Type::Exposed_Color_Gradient)
        ensure_parameter_pin(node, "color_single_smoke");
}

void init_shading_node_info() {
    graph::Node_Info& info = shading_node_info;
    info = {};
    info.label = "Shading";
    info.description = "This node contains all parameters related to the shading/lighting.";
    info.max_instances = 1;
    // update runs the lighting derivation and pin exposure; get_tabs and get_parameters shape the
    // panel from the node's current values.
    info.vtable = {.update = update, .get_parameters = get_parameters, .get_tabs = get_tabs};
    info.parameters = shading_parameters();
    // The Lights input is not marked singleton, and it accepts the types in light_node_types.
    info.input_pins = {
        {.label = "Lights", .description = "Lights contribution to the shading.", .compatible_types = light_node_types},
    };
    info.output_pins = {
        {.label = "Shading", .description = "Represents shading data.", .singleton = true},
    };
}

}  // namespace nodes
