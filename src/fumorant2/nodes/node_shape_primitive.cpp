// "Shape: Primitive": its description, parameter table, pin and procedures.

#include "fumorant2/nodes/node_shape_primitive.h"

#include "fumorant2/nodes/parameter_defaults.h"
#include "fumorant2/nodes/parameter_lists.h"
#include "fumorant2/nodes/previous_transform.h"
#include "fumorant2/nodes/shape_parameters.h"
#include "fumorant2/nodes/transform_control.h"

namespace nodes {

// Filled only by init_shape_primitive_node_info below, which first resets it to a default value,
// so calling that initialiser again rebuilds the description instead of adding to it.
graph::Node_Info shape_primitive_node_info;

namespace {

using fumorant_simulator::Primitive_Emit_Type;

// A length of one primitive, in metres over 0..50.
graph::Parameter_Info length(std::string_view name, std::string_view label, double value, std::string_view description,
                             graph::Bounds_Enforcement enforced = graph::Bounds_Enforcement::None) {
    // Every row built here carries the unit m and the bounds 0..50, and the enforcement is
    // Bounds_Enforcement::None unless the caller passes another. For example,
    // length("cone_height", "Height", 2, ...) yields a row whose default value is the double 2.
    return {.name = name, .label = label, .description = description, .unit = "m", .bounds = {0, 50},
            .enforced = enforced, .default_value = f64(value)};
}
// The primitives from box to tube hold their sizes at 0 and above.
graph::Parameter_Info held_length(std::string_view name, std::string_view label, double value,
                                  std::string_view description) {
    // Differs from length only by passing Enforce_Min, the enforcement used for the box through
    // tube sizes. For instance, held_length("tube_height", "Height", 4, ...) gives a 0..50 m row
    // with default 4 and that enforcement.
    return length(name, label, value, description, Enforce_Min);
}

// Rows come out in one fixed order: the activity switch, the type selector, the shared transform
// block, then the size rows of all thirteen primitives at once, whatever type is chosen. Which of
// these rows is listed for a node is decided separately, by primitive_get_parameters through
// type_entries.
std::vector<graph::Parameter_Info> primitive_parameters() {
    std::vector<graph::Parameter_Info> rows = {
        shape_active_row("Shape Activity"),
        {.name = "type", .label = "Type", .description = "The type of the primitive used for this shape.",
         .default_value = graph::default_enum(Primitive_Emit_Type::Sphere)},
    };
    // The transform rows go between the type selector and the sizes and take their texts from
    // shape_transform_texts. append_transform_block gets the vector by pointer and extends it, so
    // the size rows inserted next follow it.
    append_transform_block(&rows, shape_transform_texts);
    // The size rows are appended in a single insert from an initializer list, and their order does
    // not follow the type order: the hemisphere and spiral rows sit right after the sphere rows
    // although they are the last two types in type_entries. Rows written out in full set their own
    // bounds, such as tube_thickness over 0.001..5 with default 0.25, and ellipsoid_radius as
    // three values defaulting to 1, 2 and 3.
    rows.insert(
        rows.end(),
        {
            length("sphere_radius", "Radius", 2.5, "The radius of a Sphere shape."),
            {.name = "sphere_trace", .label = "Fill motion gaps",
             .description = "Replaces the sphere shape with a cone shape connecting the previous position and current "
                            "position filling the gap between.",
             .default_value = boolean(false)},
            length("hemisphere_radius", "Radius", 2.5, "The radius of an Hemisphere shape."),
            length("spiral_radius", "Radius", 2.5, "The radius of a spiral shape."),
            {.name = "spiral_revolutions", .label = "Revolutions",
             .description = "Number of revolutions of the spiral shape.", .bounds = {0, 5}, .default_value = f64(2)},
            length("spiral_height", "Height", 1, "The height of a spiral shape."),
            {.name = "spiral_pinching", .label = "Pinching", .description = "Pinching of a spiral shape.", .unit = "%",
             .bounds = {0, 100}, .default_value = f64(100)},
            {.name = "box_size", .label = "Size", .description = "The size of the Box shape.", .unit = "m",
             .bounds = {0, 50}, .enforced = Enforce_Min, .default_value = f64x3(6, 6, 6)},
            {.name = "rounded_box_size", .label = "Size", .description = "The size of the Rounded Box shape.",
             .unit = "m", .bounds = {0, 50}, .enforced = Enforce_Min, .default_value = f64x3(6, 6, 6)},
            held_length("rounded_box_bevel", "Bevel", 1, "The bevel of a Rounded Box shape."),
            held_length("capsule_radius", "Length", 3, "The length of a Capsule shape."),
            held_length("capsule_length", "Radius", 3.5, "The radius of a Capsule shape."),
            held_length("torus_inner_radius", "Minor Radius", 1,
                        "The major radius of a Torus shape, i.e. the distance to the center of the main ring."),
            held_length("torus_outer_radius", "Major Radius", 3.125,
                        "The minor radius of a Torus shape, i.e. the radius of the circle extruded along the main "
                        "ring."),
            held_length("cylinder_radius", "Radius", 3, "The radius of a Cylinder shape."),
            held_length("cylinder_height", "Height", 4, "The height of a Cylinder shape."),
            held_length("rounded_cylinder_radius", "Radius", 3, "The radius of a Rounded Cylinder shape."),
            held_length("rounded_cylinder_height", "Height", 4, "The height of a Rounded Cylinder shape."),
            held_length("rounded_cylinder_bevel", "Bevel", 1, "The bevel of a Rounded Cylinder shape."),
            held_length("tube_radius", "Radius", 3, "The outer radius of a tube shape."),
            held_length("tube_height", "Height", 4, "The height of a tube shape."),
            {.name = "tube_cap_one", .label = "Cap One",
             .description = "If selected this will close the first cap of a tube.", .default_value = boolean(true)},
            {.name = "tube_cap_two", .label = "Cap Two",
             .description = "If selected this will close the second cap of a tube.", .default_value = boolean(false)},
            {.name = "tube_thickness", .label = "Thickness", .description = "The thickness of a tube shape.",
             .unit = "m", .bounds = {0.001, 5}, .default_value = f64(0.25)},
            length("cone_radius_one", "Radius One", 3, "The radius of the cone shape's first cap."),
            length("cone_radius_two", "Radius Two", 1, "The radius of the cone shape's second cap."),
            length("cone_height", "Height", 2, "The height of a cone shape."),
            length("rounded_cone_radius_one", "Radius One", 3, "The radius of the cone shape's first cap."),
            length("rounded_cone_radius_two", "Radius Two", 1, "The radius of the cone shape's second cap."),
            length("rounded_cone_height", "Height", 4, "The height of a cone shape."),
            {.name = "ellipsoid_radius", .label = "Radius",
             .description = "The radiuses of an ellipsoid shape along X, Y and Z axis.", .unit = "m",
             .bounds = {0.001, 50}, .default_value = f64x3(1, 2, 3)},
        });
    return rows;
}

// The entries of each primitive type, in `Primitive_Emit_Type` order.
const std::vector<std::string_view> type_entries[] = {
    {"sphere_radius", "sphere_trace"},
    {"box_size"},
    {"rounded_box_size", "rounded_box_bevel"},
    {"capsule_radius", "capsule_length"},
    {"torus_inner_radius", "torus_outer_radius"},
    {"cylinder_radius", "cylinder_height"},
    {"rounded_cylinder_radius", "rounded_cylinder_height", "rounded_cylinder_bevel"},
    {"tube_radius", "tube_height", "tube_cap_one", "tube_cap_two", "tube_thickness"},
    {"cone_radius_one", "cone_radius_two", "cone_height"},
    {"rounded_cone_radius_one", "rounded_cone_radius_two", "rounded_cone_height"},
    {"ellipsoid_radius"},
    {"hemisphere_radius"},
    {"spiral_radius", "spiral_revolutions", "spiral_height", "spiral_pinching"},
};

// Fills res for the requested tab. General gets shape_active and type, then the entries of the
// current type; Transform gets the shared transform entries; any other tab name leaves res
// untouched. For example, a node whose type value is 7 selects the eighth row of type_entries and
// lists tube_radius, tube_height, tube_cap_one, tube_cap_two and tube_thickness, seven entries in
// all.
void primitive_get_parameters(graph::Node* node, std::string_view tab, Entries* res) {
    auto* primitive = graph::node_as<Node_Shape_Primitive>(node);
    if (tab == "General") {
        append(res, {"shape_active", "type"});
        // A type read from a damaged file lists no entries of its own.
        const size_t type = size_t(primitive->type);
        // type_entries has thirteen rows, so any value of 13 or more stops here with only the two
        // common entries appended.
        if (type >= std::size(type_entries)) return;
        for (std::string_view key : type_entries[type]) res->emplace_back(key);
    } else if (tab == "Transform") {
        append_transform_params(primitive, res);
    }
}

// Forwards to update_transform_control instantiated for Node_Shape_Primitive, giving the vtable a
// plain function for this node type.
void update_primitive_transform(graph::Node* node) { update_transform_control<Node_Shape_Primitive>(node); }

}  // namespace

void init_shape_primitive_node_info() {
    graph::Node_Info& info = shape_primitive_node_info;
    // Starting from a default-constructed description means fields not set below, such as input
    // pins, keep their defaults, and repeated calls do not accumulate rows or pins.
    info = {};
    info.label = "Shape: Primitive";
    info.description = "This node represents a shape primitive.";
    // These tab names must match the strings compared in primitive_get_parameters; a tab named any
    // other way would list no entries there.
    info.tabs = {"General", "Transform"};
    info.toggleable = true;
    info.vtable.update = update_primitive_transform;
    // Time-driven updates use the shared previous-transform template instantiated for this type,
    // separate from the edit-time update set just above.
    info.vtable.update_from_time = update_previous_transform_from_time<Node_Shape_Primitive>;
    info.vtable.get_parameters = primitive_get_parameters;
    // The parameter rows are rebuilt from primitive_parameters on every call of this initialiser.
    info.parameters = primitive_parameters();
    info.output_pins = {shape_output_pin("Represents a primitive shape based on distance functions, used to construct "
                                         "emitter, mask and collider shapes.")};
}

}  // namespace nodes
