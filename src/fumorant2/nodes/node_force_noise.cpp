/*
 * Fills the shared Node_Info for the noise force: tabs, update and parameter-listing procedures,
 * parameter table and pins. The line, point and toroidal forces have a Chaos tab and chaos rows;
 * this node has neither, and its General list never depends on the node's values. The shared
 * weighting and visual row groups are copied into locals, and one description in each is rewritten
 * for this node before the groups join the table. init_force_noise_node_info must run before
 * force_noise_node_info is read.
 */
#include "fumorant2/nodes/node_force_noise.h"

namespace nodes {

using graph::Bounds_Enforcement;
using graph::default_value;
using graph::kind_f64;

// The node argument is unnamed because the list never varies: every noise node lists the same
// fourteen names, ending with the '#'-prefixed preview entry.
static void noise_general(const Node_Force_Noise*, std::vector<std::string>* res) {
    res->insert(res->end(), {"force_active", "tether_shape", "show_mask", "mode", "scale", "seed", "octaves",
                             "lacunarity", "gain", "amplitude", "bias", "animation_speed", "curl_noise",
                             "#noise_force_preview"});
}

// Both texts say that moving or rotating the node pans or turns the whole field at once.
constexpr Transform_Block_Texts noise_transform_texts = {
    .position_description =
        "The relative position of the noise force. Changing the position will pan the entire force field as a whole.",
    .rotation_description = "The relative orientation of the noise force. Changing the rotation will rotate the entire "
                            "force field as a whole."};

graph::Node_Info force_noise_node_info;

void init_force_noise_node_info() {
    graph::Node_Info& info = force_noise_node_info;
    // Reset first so that a repeated call does not keep rows or pins from an earlier call.
    info = {};
    info.label = "Force: Noise";
    info.description =
        "This node represents a force comprised of random noise that can be used to inject random velocities into the "
        "simulation and apply forces to particles. This is very useful for adding detail or chaos to any simulation.";
    info.toggleable = true;
    // There is no Chaos tab, which matches the table below: force_chaos_rows is not concatenated.
    info.tabs = {"General", "Transform", "Masking", "Visual"};
    info.vtable.update = update_transform_control<Node_Force_Noise>;
    info.vtable.get_parameters = force_get_parameters<Node_Force_Noise, noise_general>;
    // force_weighting_rows returns its rows by value, so set_description changes only this node's
    // copy of the weighting_constant text.
    Rows weightings = force_weighting_rows();
    set_description(weightings, "weighting_constant",
                    "Base value of force amplification (independent of velocity, temperature, and smoke density).");
    Rows visual = force_visual_rows(true);
    // The same per-node override, applied to the visual_axis text in the local copy of the visual
    // rows.
    set_description(visual, "visual_axis", "Determines the axis to which the visualization plane should be aligned to.");
    // Among the noise rows, seed enforces only its lower bound of 0, while octaves enforces both
    // ends and is held to 1 through 8. tether_shape and show_mask come in as single masking rows
    // at the end, not through force_masking_rows.
    info.parameters = concat({
        {force_active_row(), force_mode_row()},
        force_transform_rows(noise_transform_texts, true),
        {
            {.name = "scale", .label = "Scale",
             .description = "The relative scale of the noise force. A bigger scale makes for lower frequency noise, "
                            "while lower values generate higher frequency.",
             .bounds = {0, 100}, .default_value = default_value(kind_f64, {8})},
            {.name = "seed", .label = "Seed",
             .description = "The seed of generated noise. Different seeds generate unique random noise patterns.",
             .bounds = {0, 1000}, .enforced = Bounds_Enforcement::Min,
             .default_value = default_value(graph::kind_integer, {0})},
            {.name = "octaves", .label = "Octaves",
             .description = "How many octaves to use when generating the noise. Higher values will add more detail to "
                            "the noise, but will be more expensive.",
             .bounds = {1, 8}, .enforced = Bounds_Enforcement::Both,
             .default_value = default_value(graph::kind_integer, {1})},
            {.name = "lacunarity", .label = "Lacunarity",
             .description = "The lacunarity determines how the scale changes for each octave. The frequency of the "
                            "noise is multiplied by this value.",
             .bounds = {0, 10}, .default_value = default_value(kind_f64, {2})},
            {.name = "gain", .label = "Gain",
             .description = "The gain determines how the amplitude changes for each octave. A gain larger than 1.0 "
                            "will amplify the noise for every octave, while a value less than 1.0 will dampen it.",
             .bounds = {0, 2}, .default_value = default_value(kind_f64, {0.5})},
            {.name = "amplitude", .label = "Amplitude", .description = "Noise force strength.", .bounds = {0, 10},
             .default_value = default_value(kind_f64, {2})},
            {.name = "bias", .label = "Bias",
             .description = "The bias causes the noise to have a greater chance of pointing in a specific direction. "
                            "For instance a bias of 0, 0, 1 would cause the noise to point upwards.",
             .bounds = {-10, 10}, .enforced = Bounds_Enforcement::Both,
             .default_value = default_value(graph::kind_f64x3, {0, 0, 0})},
            {.name = "animation_speed", .label = "Animation speed",
             .description = "Animation speed determines how quickly the generated noise will change over time.",
             .bounds = {-2, 2}, .default_value = default_value(kind_f64, {2})},
            {.name = "curl_noise", .label = "Curl noise",
             .description = "Toggling this will generate curl noise rather than random noise. Curl noise has the "
                            "property that it does not further compress the fluid, works against the pressure, and "
                            "generates more natural movements.",
             .default_value = default_value(graph::kind_bool, {1})},
        },
        force_range_rows(),
        weightings,
        visual,
        {force_masking_row("tether_shape"), force_masking_row("show_mask")},
    });
    // One mask-shapes input pin and one force output pin, the same as the line and point forces.
    info.input_pins = {force_mask_shapes_pin()};
    info.output_pins = {force_output_pin("Represents force data.")};
}

}  // namespace nodes
