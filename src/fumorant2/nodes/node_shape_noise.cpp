// "Shape: Noise": its description, parameter table, pin and parameter list.

#include "fumorant2/nodes/node_shape_noise.h"

#include "fumorant2/nodes/parameter_defaults.h"
#include "fumorant2/nodes/shape_parameters.h"
#include "graph/registry.h"

namespace nodes {

// Holds what init_shape_noise_node_info writes into it; it stays empty until that call has run.
graph::Node_Info shape_noise_node_info;

namespace {

// Whatever the tab: every parameter in index order, then the noise preview.
void noise_get_parameters(graph::Node* node, std::string_view, std::vector<std::string>* res) {
    graph::node_as<Node_Shape_Noise>(node);
    // The list is read from the registered info rather than from the table literal, so it follows
    // parameter_count and the registry's order, and a row added in init is listed with no change
    // here.
    const graph::Node_Info_Base* info = node->info;
    for (int64_t i = 0; i < info->parameter_count; ++i)
        res->emplace_back(info->registry->get_parameter_info(info, i)->name);
    // The preview entry always comes last; with no tabs declared, the tab argument is ignored.
    res->emplace_back("#noise_preview");
}

}  // namespace

void init_shape_noise_node_info() {
    graph::Node_Info& info = shape_noise_node_info;
    // Resetting first leaves tabs and input_pins empty, which is what makes this node a tabless
    // leaf.
    info = {};
    info.label = "Shape: Noise";
    info.description = "This node represents an emitter shape based on a noise field.";
    info.toggleable = true;
    info.vtable.get_parameters = noise_get_parameters;
    info.parameters = {
        shape_active_row("Shape activity"),
        {.name = "scale", .label = "Scale", .description = "Scale of the noise. Higher values gives bigger shapes/details.",
         .bounds = {0, 100}, .enforced = Enforce_Min, .default_value = f64(1)},
        {.name = "seed", .label = "Seed", .description = "Each seed is giving a unique noise.", .bounds = {0, 65536},
         .enforced = Enforce_Min, .default_value = integer(0)},
        {.name = "octaves", .label = "Octaves",
         .description = "Number of layers of noise, more octaves gives more detailed noise.", .bounds = {1, 8},
         .enforced = Enforce_Both, .default_value = integer(1)},
        {.name = "lacunarity", .label = "Lacunarity", .description = "Ratio of scale between two consecutive octaves.",
         .bounds = {0, 10}, .default_value = f64(2)},
        {.name = "gain", .label = "Gain", .description = "Ratio of amplitude between two consecutive octaves.",
         .bounds = {0, 2}, .default_value = f64(0.5)},
        {.name = "amplitude", .label = "Amplitude", .description = "Amplitude of the resulting noise.",
         .bounds = {0, 10}, .default_value = f64(1)},
        {.name = "bias", .label = "Bias",
         .description = "Bias of the noise surface. Negative value gives more holes, Positive values is fuller.",
         .bounds = {-10, 10}, .enforced = Enforce_Both, .default_value = f64(0)},
        {.name = "animation_speed", .label = "Animation speed",
         .description = "Animation speed of the noise. Zero is a static noise.", .bounds = {-2, 2},
         .default_value = f64(0)},
    };
    // Only an output pin is set; input_pins stays empty from the reset above.
    info.output_pins = {shape_output_pin(
        "Represents a primitive shape based on a noise field, used to construct emitter and collider shapes.")};
}

}  // namespace nodes
