/*
 * Builds the shared description of the Ground node: its label, seven parameter rows with units,
 * bounds and defaults, and one singleton output pin. It also installs a callback that picks which
 * rows the editor lists. The callback reads the node's current ground_style on every call, so the
 * visible rows follow the style as soon as it changes. init_ground_node_info resets and refills
 * the global description and must run before that description is read.
 */
#include "fumorant2/nodes/node_ground.h"

namespace nodes {

using fumorant_simulator::Ground_Style;
using graph::default_value;
using graph::kind_color_rgb;
using graph::kind_f64;

// Appends to res and never clears it. Example: Checkerboard or Noise gives ground_style,
// ground_distance, ground_lit_radius, ground_shadow, ground_scale, ground_primary and
// ground_secondary. Grid keeps only ground_scale of the last three, and Uniform_Color keeps only
// ground_primary.
static void ground_get_parameters(graph::Node* node, std::string_view, std::vector<std::string>* res) {
    auto* ground = graph::node_as<Node_Ground>(node);
    res->push_back("ground_style");
    // With no ground, only the style selector is listed, so the user can turn the ground back on.
    if (ground->ground_style == Ground_Style::None) return;
    res->insert(res->end(), {"ground_distance", "ground_lit_radius", "ground_shadow"});
    switch (ground->ground_style) {
    // Unreachable after the early return; it is listed so the switch names every Ground_Style
    // value.
    case Ground_Style::None: break;
    case Ground_Style::Grid: res->push_back("ground_scale"); break;
    case Ground_Style::Checkerboard:
    case Ground_Style::Noise: res->insert(res->end(), {"ground_scale", "ground_primary", "ground_secondary"}); break;
    case Ground_Style::Uniform_Color: res->push_back("ground_primary"); break;
    }
}

graph::Node_Info ground_node_info;

void init_ground_node_info() {
    graph::Node_Info& info = ground_node_info;
    // Resetting first means a repeated call rebuilds the description rather than keeping fields
    // from an earlier fill.
    info = {};
    info.label = "Ground";
    info.description =
        "This node represents a visual representation of a ground plane. It contains no collision data.";
    info.toggleable = true;
    info.vtable.get_parameters = ground_get_parameters;
    // Only ground_scale and ground_lit_radius mark their lower bound as enforced; the other rows
    // leave .enforced unset. The two colour rows use kind_color_rgb with 0..1 bounds.
    info.parameters = {
        {.name = "ground_style", .label = "Ground material",
         .description = "This determines the material that the ground is composed of.",
         .default_value = graph::default_enum(Ground_Style::Grid)},
        {.name = "ground_distance", .label = "Ground distance",
         .description = "The distance in meters between the simulation volume and the ground plane.", .unit = "m",
         .bounds = {-50, 50}, .default_value = default_value(kind_f64, {0})},
        {.name = "ground_scale", .label = "Ground material scale",
         .description = "The scale of the ground pattern in tile per meter.", .unit = "tile/m", .bounds = {0.05, 2},
         .enforced = graph::Bounds_Enforcement::Min, .default_value = default_value(kind_f64, {0.5})},
        {.name = "ground_lit_radius", .label = "Ground lit radius",
         .description = "The radius of the lit area on the ground. The ground is lit by scattering from fire and "
                        "direct light contribution.",
         .unit = "m", .bounds = {0, 50000}, .enforced = graph::Bounds_Enforcement::Min, .exponent = 4,
         .default_value = default_value(kind_f64, {50000})},
        {.name = "ground_shadow", .label = "Ground shadow", .description = "The intensity of the shadow on the ground.",
         .unit = "%", .bounds = {0, 250}, .default_value = default_value(kind_f64, {100})},
        {.name = "ground_primary", .label = "Ground primary color", .description = "Primary ground color.",
         .bounds = {0, 1}, .default_value = default_value(kind_color_rgb, {0.102, 0.11, 0.114})},
        {.name = "ground_secondary", .label = "Ground secondary color", .description = "Secondary ground color.",
         .bounds = {0, 1}, .default_value = default_value(kind_color_rgb, {0.4, 0.4, 0.4})},
    };
    // Single output pin, flagged as a singleton.
    info.output_pins = {{.label = "Ground", .description = "Represents data for a ground plane.", .singleton = true}};
}

}  // namespace nodes
