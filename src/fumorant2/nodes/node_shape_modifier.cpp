// "Shape: Modifier": its description, parameter table, pins and entries.

#include "fumorant2/nodes/node_shape_modifier.h"

#include <array>

#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/parameter_defaults.h"
#include "fumorant2/nodes/parameter_lists.h"
#include "fumorant2/nodes/shape_parameters.h"

namespace nodes {

// Holds what init_shape_modifier_node_info writes into it; it stays empty until that call has run.
graph::Node_Info shape_modifier_node_info;

namespace {

using graph::type_id_from_name;

// The shape targets but Emitter: Particles, which takes no modified shape.
constexpr graph::Type_Id modified_shape_targets[] = {
    type_id_from_name("Node_Shape_Transform"), type_id_from_name("Node_Shape_Modifier"),
    type_id_from_name("Node_Shape_Blend"),     type_id_from_name("Node_Emitter"),
    type_id_from_name("Node_Collider"),        type_id_from_name("Node_Volume"),
    type_id_from_name("Node_Force_Line"),      type_id_from_name("Node_Force_Point"),
    type_id_from_name("Node_Force_Noise"),     type_id_from_name("Node_Force_Toroidal"),
    type_id_from_name("Node_Force_Vector_Field"),
};

// No tabs: one list, whose tail the modifier type picks.
void get_parameters(graph::Node* node, std::string_view, Entries* res) {
    using enum fumorant_simulator::Modifier_Type;
    // The switch and the type come first for every modifier type, and each type then appends only
    // its own rows. Example: Shell gives shape_active, type, shell_alignment, shell_thickness.
    append(res, {"shape_active", "type"});
    // A type value outside the four cases appends nothing after the type row.
    switch (graph::node_as<Node_Shape_Modifier>(node)->type) {
        case Rounding: res->emplace_back("thickness"); break;
        case Golf_Ball: append(res, {"frequency", "amplitude"}); break;
        case Invert: res->emplace_back("offset"); break;
        case Shell: append(res, {"shell_alignment", "shell_thickness"}); break;
    }
}

}  // namespace

void init_shape_modifier_node_info() {
    graph::Node_Info& info = shape_modifier_node_info;
    // Resetting first means fields this function never sets, such as tabs and the other vtable
    // slots, are back at their defaults.
    info = {};
    info.label = "Shape: Modifier";
    info.description = "This node allows modification of a shape.";
    info.toggleable = true;
    info.vtable.get_parameters = get_parameters;
    // The table keeps all seven rows whatever the type. thickness and shell_thickness share the
    // label "Thickness" but are separate rows, and only one of them is listed for any given type.
    info.parameters = {
        shape_active_row("Shape activity"),
        {.name = "type", .label = "Type",
         .description = "The modifier type.\nRounding : adds an extra thickness to a shape, making it rounder.\nGolf "
                        "ball : adds regular bumps on the surface of the shape.\nInvert: Swap the inside and "
                        "outside.\nShell: Turn a dense (filled) shape into a thin shell.",
         .default_value = graph::default_enum(fumorant_simulator::Modifier_Type::Rounding)},
        {.name = "offset", .label = "Offset", .description = "Offset to adjust the shape limits.", .bounds = {-20, 20},
         .default_value = f64(0)},
        {.name = "thickness", .label = "Thickness", .description = "Extra thickness added to the shape.",
         .bounds = {0, 20}, .default_value = f64(1)},
        {.name = "shell_thickness", .label = "Thickness",
         .description = "Thickness of the shell centered on the dist = 0 isosurface", .bounds = {0, 20},
         .default_value = f64(1)},
        {.name = "shell_alignment", .label = "Direction",
         .description = "The direction in which the shell should expand from the shape surface.",
         .default_value = graph::default_enum(fumorant_simulator::Shell_Alignment_Mode::Centered)},
        {.name = "frequency", .label = "Frequency",
         .description = "Frequency of the bumps. Higher values mean more bumps.", .bounds = {0, 250},
         .default_value = f64(100)},
        {.name = "amplitude", .label = "Amplitude", .description = "Amplitude/size of the bumps.", .bounds = {-10, 10},
         .default_value = f64(0.5)},
    };
    // A single input: the source shape, taken from the shape source types.
    info.input_pins = {{.label = "Shape", .description = "Source shape before modification.", .singleton = true,
                        .compatible_types = shape_source_node_types}};
    // Built by hand instead of with shape_output_pin, so that its compatible types are exactly
    // modified_shape_targets.
    info.output_pins = {
        {.label = "Shape", .description = "Shape after modification.", .compatible_types = modified_shape_targets}};
}

}  // namespace nodes
