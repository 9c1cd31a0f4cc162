/*
 * Describes the Skybox node to the graph: a toggleable node with nine parameters, each with bounds
 * and a default, one Sun input that accepts only directional lights, and a singleton Skybox
 * output. `init_skybox_node_info` rebuilds the shared `skybox_node_info` from nothing. The
 * parameter callback it installs narrows the panel to the fields that the chosen background style
 * reads.
 */
#include "fumorant2/nodes/node_skybox.h"

#include "fumorant2/nodes/node_lights.h"

namespace nodes {

using fumorant_simulator::Background_Style;
using graph::default_value;
using graph::kind_color_rgb;
using graph::kind_f64;

// Builds the panel list from the node's current style, always starting with the style selector.
// For example, with Shade chosen the list is background_style, background_color,
// background_secondary_color, background_intensity, background_shade_min and background_shade_max;
// with None it is the selector alone. The tab argument is unused.
static void skybox_get_parameters(graph::Node* node, std::string_view, std::vector<std::string>* res) {
    auto* sky = graph::node_as<Node_Skybox>(node);
    res->push_back("background_style");
    switch (sky->background_style) {
    case Background_Style::None: break;
    case Background_Style::Uniform_Color: res->insert(res->end(), {"background_color", "background_intensity"}); break;
    case Background_Style::Atmosphere:
        res->insert(res->end(), {"background_atm_color", "background_intensity", "background_atm_MIE",
                                 "background_atm_RAYLEIGH"});
        break;
    case Background_Style::Shade:
        res->insert(res->end(), {"background_color", "background_secondary_color", "background_intensity",
                                 "background_shade_min", "background_shade_max"});
        break;
    }
}

// The Sun pin's compatible types point at this static array rather than holding a copy, so the
// array has to outlive the node info.
static constexpr graph::Type_Id sun_types[] = {graph::type_id_of<Node_Light_Directional>};

graph::Node_Info skybox_node_info;

void init_skybox_node_info() {
    graph::Node_Info& info = skybox_node_info;
    // Resetting first puts every field not assigned below back at its default value, so a repeated
    // call starts from the same state.
    info = {};
    info.label = "Skybox";
    info.description =
        "This node represents a skybox. This can shade the viewport background as a gradient, solid color, or an "
        "atmosphere. HDRI is not supported yet.";
    info.toggleable = true;
    info.vtable.get_parameters = skybox_get_parameters;
    // Defaults select Atmosphere. The shade positions map 0 to the bottom, 50 to the horizon and
    // 100 to the zenith, so the default 50..100 shades from the horizon up to the zenith.
    info.parameters = {
        {.name = "background_style", .label = "Sky", .description = "Type of sky/background used in the scene.",
         .default_value = graph::default_enum(Background_Style::Atmosphere)},
        {.name = "background_color", .label = "Background color", .description = "Primary background color.",
         .bounds = {0, 1}, .default_value = default_value(kind_color_rgb, {0.5, 0.5, 0.5})},
        {.name = "background_secondary_color", .label = "Background secondary color",
         .description = "Secondary background color.", .bounds = {0, 1},
         .default_value = default_value(kind_color_rgb, {0.2, 0.1, 0.8})},
        {.name = "background_intensity", .label = "Sky intensity", .description = "Intensity of the atmosphere.",
         .bounds = {0, 500}, .default_value = default_value(kind_f64, {100})},
        {.name = "background_atm_MIE", .label = "Atmosphere mie",
         .description = "The percentage of mie scattering in the atmosphere (large particles scattering).", .unit = "%",
         .bounds = {0.01, 100}, .default_value = default_value(kind_f64, {0.1})},
        {.name = "background_atm_RAYLEIGH", .label = "Atmosphere rayleigh",
         .description = "The percentage of rayleigh scattering in the atmosphere (small particles scattering).",
         .unit = "%", .bounds = {0.01, 100}, .default_value = default_value(kind_f64, {10})},
        {.name = "background_atm_color", .label = "Atmosphere color", .description = "The base color of the atmosphere.",
         .bounds = {0, 1}, .default_value = default_value(kind_color_rgb, {0.19, 0.39, 1})},
        {.name = "background_shade_min", .label = "Shade start pos",
         .description = "The start position of the shade, 0% = bottom, 50% = horizon, 100% = zenith.", .unit = "%",
         .bounds = {0, 100}, .default_value = default_value(kind_f64, {50})},
        {.name = "background_shade_max", .label = "Shade end pos",
         .description = "The end position of the shade, 0% = bottom, 50% = horizon, 100% = zenith.", .unit = "%",
         .bounds = {0, 100}, .default_value = default_value(kind_f64, {100})},
    };
    // The single input accepts only `Node_Light_Directional` nodes, through `sun_types`.
    info.input_pins = {{.label = "Sun", .description = "Represents data from a directional light.",
                        .compatible_types = sun_types}};
    info.output_pins = {{.label = "Skybox", .description = "Represents skybox data.", .singleton = true}};
}

}  // namespace nodes
