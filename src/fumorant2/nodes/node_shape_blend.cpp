// "Shape: Blend": its description, parameter table, pins and entries.

#include "fumorant2/nodes/node_shape_blend.h"

#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/parameter_defaults.h"
#include "fumorant2/nodes/parameter_lists.h"
#include "fumorant2/nodes/shape_parameters.h"

namespace nodes {

// Holds what init_shape_blend_node_info writes into it; the label, parameter table and pins stay
// empty until that call has run.
graph::Node_Info shape_blend_node_info;

// No tabs: one list, whose tail the blend type picks.
static void get_parameters(graph::Node* node, std::string_view, Entries* res) {
    using enum fumorant_simulator::Blend_Type;
    // The switch and the type come first for every blend type, so changing the type only changes
    // the rows after them. Example: Smooth_Subtraction gives shape_active, type, smoothness, bias.
    append(res, {"shape_active", "type"});
    switch (graph::node_as<Node_Shape_Blend>(node)->type) {
        // Union and Intersection add no row at all; range and amplitude are listed only for Add,
        // and weight only for Morph.
        case Union:
        case Intersection: break;
        case Smooth_Union:
        case Smooth_Intersection: res->emplace_back("smoothness"); break;
        case Subtraction: res->emplace_back("bias"); break;
        case Smooth_Subtraction: append(res, {"smoothness", "bias"}); break;
        case Add: append(res, {"range", "bias", "amplitude"}); break;
        case Morph: res->emplace_back("weight"); break;
    }
}

void init_shape_blend_node_info() {
    graph::Node_Info& info = shape_blend_node_info;
    // Resetting first means that fields this function never sets, such as tabs or the other vtable
    // slots, are back at their defaults even when the object was filled by an earlier call.
    info = {};
    info.label = "Shape: Blend";
    info.description = "This node blends multiple shapes in one shape.";
    info.toggleable = true;
    // The table below keeps all seven rows whatever the type; get_parameters only picks which of
    // them are listed.
    info.vtable.get_parameters = get_parameters;
    info.parameters = {
        shape_active_row("Shape activity"),
        {.name = "type", .label = "Type",
         .description = "First and second shape are blended and using the selected operator. The add operator is "
                        "working best with noise as secondary shape.",
         .default_value = graph::default_enum(fumorant_simulator::Blend_Type::Smooth_Intersection)},
        {.name = "range", .label = "Range", .description = "Range of values of the SDF used from the secondary shape.",
         .bounds = {0.01, 2}, .default_value = f64(1.5)},
        {.name = "smoothness", .label = "Smoothness",
         .description = "Smoothness of the blending, higher values increase the connection area.",
         .bounds = {0.01, 10}, .default_value = f64(1.5)},
        {.name = "amplitude", .label = "Amplitude",
         .description = "Remapping amplitude of the selected range of the secondary shape.", .bounds = {0, 10},
         .default_value = f64(2)},
        {.name = "bias", .label = "Bias", .description = "This offsets the surface of the resulting shape.",
         .bounds = {-2, 2}, .default_value = f64(0)},
        {.name = "weight", .label = "Weight",
         .description = "Blending weight : 0 is the first shape, 1 is the second shape.", .bounds = {0, 1},
         .default_value = f64(0)},
    };
    // Pin order carries meaning: the type text calls the first shape the primary one and the
    // second the secondary one, and a Morph weight of 0 stands for Shape A.
    info.input_pins = {
        {.label = "Shape A", .description = "Shape A.", .singleton = true, .compatible_types = shape_source_node_types},
        {.label = "Shape B", .description = "Shape B.", .singleton = true, .compatible_types = shape_source_node_types},
    };
    info.output_pins = {shape_output_pin("Shape resulting of the blending of shape A and B.")};
}

}  // namespace nodes
