// "Shape: Burst": its description, parameter table and pin.

#include "fumorant2/nodes/node_shape_burst.h"

#include "fumorant2/nodes/parameter_defaults.h"
#include "fumorant2/nodes/parameter_lists.h"
#include "fumorant2/nodes/shape_parameters.h"
#include "fumorant2/nodes/transform_control.h"
#include "graph/curve_data.h"

namespace nodes {

// Holds what init_shape_burst_node_info writes into it; the label, tabs, parameter table and
// vtable stay empty until that call has run.
graph::Node_Info shape_burst_node_info;

namespace {

using namespace fumorant_simulator;

// Builds the full row table. Which rows each tab lists is decided separately by get_parameters, so
// a row added here but not named there appears in no tab.
std::vector<graph::Parameter_Info> burst_parameters() {
    std::vector<graph::Parameter_Info> rows = {shape_active_row("Shape Activity")};
    // A copy, so only this node's default position changes while the shared texts stay as they are
    // for other shapes.
    Transform_Block_Texts texts = shape_transform_texts;
    texts.position_default = {0, 0, 1.508};
    // The transform rows come straight after the activity row and before every burst-specific row.
    append_transform_block(&rows, texts);
    // Inserting at the end keeps the burst rows after the transform block, in the order written
    // here.
    rows.insert(
        rows.end(),
        {
            {.name = "shape_rotation", .label = "Shape rotation", .description = "The rotation, in degrees, of the shape.",
             .unit = "°", .bounds = {-360, 360}, .default_value = f64x3(0, 0, 0)},
            {.name = "rotation_randomness", .label = "Rotation randomness",
             .description = "Randomness of the rotation, in degrees, of the shape.", .unit = "°", .bounds = {0, 180},
             .default_value = f64x3(0, 0, 0)},
            {.name = "burst_shape_type", .label = "Shape type",
             .description = "Type of shapes emitted by the burst emitter.",
             .default_value = graph::default_enum(Burst_Shape_Type::Sphere)},
            {.name = "shape_relative_thickness_on", .label = "Thickness is relative",
             .description = "Defines if the thickess of the shape is relative to the size of the shape or an absolute "
                            "value.",
             .default_value = boolean(true)},
            {.name = "shape_relative_thickness", .label = "Relative thickness",
             .description = "The relative thickness of the shape compared to its size.", .unit = "%",
             .bounds = {0, 100}, .default_value = f64(10)},
            {.name = "shape_thickness", .label = "Absolute thickness",
             .description = "The absolute thickness of the shape.", .unit = "m", .bounds = {0, 10},
             .default_value = f64(0.5)},
            {.name = "shape_relative_width_on", .label = "Width is relative",
             .description = "Defines if the width of the shape is relative to the size of the shape or an absolute "
                            "value.",
             .default_value = boolean(true)},
            {.name = "shape_relative_width", .label = "Relative width",
             .description = "The relative width of the shape compared to its size.", .unit = "%", .bounds = {0, 100},
             .default_value = f64(10)},
            {.name = "shape_width", .label = "Absolute width", .description = "The absolute width of the shape.",
             .unit = "m", .bounds = {0, 10}, .default_value = f64(0.5)},
            {.name = "sphere_initial_radius", .label = "Initial radius",
             .description = "The radius range of spawned shapes.", .unit = "m", .bounds = {0.05, 10},
             .default_value = min_max(2, 3)},
            {.name = "velocity_injection", .label = "Velocity injection",
             .description = "Injection of velocity depending on the size animation of the shape.", .unit = "%",
             .bounds = {-200, 200}, .default_value = f64(100)},
            {.name = "element_count", .label = "Amount of shapes",
             .description = "Amount of bursting shapes that will explode.", .bounds = {1, 20},
             .enforced = Enforce_Both, .default_value = integer(8)},
            {.name = "seed", .label = "Random seed", .description = "Seed used for the randomization.",
             .bounds = {0, 10000}, .default_value = integer(0)},
            {.name = "burst_emission_type", .label = "Emission type",
             .description = "Define if the emission is a single shot or an endless repetition.",
             .default_value = graph::default_enum(Burst_Emission_Type::Single_Burst)},
            {.name = "distribution_shape", .label = "Distribution shape",
             .description = "Overall shape of the distribution of exploding shapes.",
             .default_value = graph::default_enum(Burst_Distribution_Shape::Ellipsoid_Random)},
            {.name = "extend_x_axis", .label = "Extend on X axis",
             .description = "Extend of the spawn area on the X axis.", .unit = "m", .bounds = {0, 25},
             .default_value = f64(5)},
            {.name = "extend_y_axis", .label = "Extend on Y axis",
             .description = "Extend of the spawn area on the Y axis.", .unit = "m", .bounds = {0, 25},
             .default_value = f64(5)},
            {.name = "extend_z_axis", .label = "Extend on Z axis",
             .description = "Extend of the spawn area on the Z axis.", .unit = "m", .bounds = {0, 25},
             .default_value = f64(0.5)},
            {.name = "radius_distribution", .label = "Size distribution",
             .description = "How the size of the shapes will be distributed in space.",
             .default_value = graph::default_enum(Burst_Size_Distribution_Type::Center_To_Outside)},
            {.name = "trigger", .label = "Trigger",
             .description = "When changed from false to true, this will trigger the burst.",
             .default_value = boolean(true)},
            {.name = "trigger_order", .label = "Trigger order", .description = "In which order the shapes will explode.",
             .default_value = graph::default_enum(Burst_Trigger_Order::Center_To_Outside)},
            {.name = "complete_burst_duration", .label = "Burst duration", .description = "Duration of the whole burst.",
             .unit = "s", .bounds = {0, 10}, .exponent = 2, .default_value = f64(0.5)},
            {.name = "complete_burst_interval", .label = "Burst interval",
             .description = "Duration of the pause between bursts.", .unit = "s", .bounds = {0, 10}, .exponent = 2,
             .default_value = f64(2)},
            {.name = "sphere_expansion_duration", .label = "Range of shapes duration",
             .description = "Minimal and maximal time to do a complete expansion of a shape.", .unit = "s",
             .bounds = {0.01, 2}, .exponent = 2, .default_value = min_max(0.75, 2)},
            {.name = "sphere_expansion_range", .label = "Range of expansion",
             .description = "Minimal and maximal expansion of a shape.", .unit = "%", .bounds = {0, 250},
             .default_value = min_max(10, 100)},
        });
    return rows;
}

void append_main(const Node_Shape_Burst* b, Entries* res) {
    // The emission type picks trigger for a single burst or the interval for repeated bursts.
    // Example: Single_Burst gives shape_active, element_count, seed, burst_emission_type, trigger,
    // complete_burst_duration, sphere_expansion_duration; any other type drops trigger and adds
    // complete_burst_interval after the duration.
    const bool single = b->burst_emission_type == Burst_Emission_Type::Single_Burst;
    append(res, {"shape_active", "element_count", "seed", "burst_emission_type"});
    if (single) res->emplace_back("trigger");
    res->emplace_back("complete_burst_duration");
    if (!single) res->emplace_back("complete_burst_interval");
    res->emplace_back("sphere_expansion_duration");
}

// Of each relative/absolute pair the switch and the row it picks.
void append_choice(Entries* res, std::string_view on_key, bool on, std::string_view relative,
                   std::string_view absolute) {
    // The switch always comes first, then exactly one of the two value rows, so relative and
    // absolute are never listed together. Example: on true gives the switch followed by the
    // relative row.
    res->emplace_back(on_key);
    res->emplace_back(on ? relative : absolute);
}

void append_shapes(const Node_Shape_Burst* b, Entries* res) {
    using enum Burst_Shape_Type;
    const Burst_Shape_Type type = b->burst_shape_type;
    // This block is listed for every shape type; only the thickness, width and rotation rows below
    // depend on the type.
    append(res, {"trigger_order", "sphere_initial_radius", "radius_distribution", "sphere_expansion_range",
                 "#curve_data0", "burst_shape_type"});
    // Thickness applies to Cylinder, Ring and Spike, and width to Ring and Hollow_Sphere, so Ring
    // lists both pairs while Sphere lists neither.
    if (type == Cylinder || type == Ring || type == Spike)
        append_choice(res, "shape_relative_thickness_on", b->shape_relative_thickness_on, "shape_relative_thickness",
                      "shape_thickness");
    if (type == Ring || type == Hollow_Sphere)
        append_choice(res, "shape_relative_width_on", b->shape_relative_width_on, "shape_relative_width",
                      "shape_width");
    res->emplace_back("velocity_injection");
    // Sphere and Hollow_Sphere get no rotation rows; every other type lists both rotation rows
    // after velocity_injection.
    if (type != Sphere && type != Hollow_Sphere) append(res, {"shape_rotation", "rotation_randomness"});
}

void get_parameters(graph::Node* node, std::string_view tab, Entries* res) {
    const auto* b = graph::node_as<Node_Shape_Burst>(node);
    // Tab names are matched as exact strings against info.tabs; a tab matching none of them
    // appends nothing.
    if (tab == "Main") {
        append_main(b, res);
    } else if (tab == "Transform") {
        append_transform_params(b, res);
    } else if (tab == "Positions") {
        append(res, {"distribution_shape", "extend_x_axis", "extend_y_axis", "extend_z_axis"});
    } else if (tab == "Shapes") {
        append_shapes(b, res);
    }
}

void init(graph::Node* node) {
    graph::node_as<Node_Shape_Burst>(node);
    // Each new node gets its own sphere_scale curve starting from the Ramp_up preset.
    graph::add_curve(node, "sphere_scale", "Sphere scale", curve::Curve_Preset::Ramp_up);
}

// The curve and the record go with the generic deletion.
void delete_(graph::Node* node) { graph::node_as<Node_Shape_Burst>(node); }

}  // namespace

void init_shape_burst_node_info() {
    graph::Node_Info& info = shape_burst_node_info;
    // Resetting first means fields this function never sets, such as input_pins, are back at their
    // defaults.
    info = {};
    info.label = "Shape: Burst";
    info.description = "This node represents a shape burst.";
    // get_parameters compares against these exact strings, so renaming a tab here needs the same
    // change there.
    info.tabs = {"Main", "Transform", "Positions", "Shapes"};
    info.toggleable = true;
    info.parameters = burst_parameters();
    info.output_pins = {shape_output_pin("Represents a burst shape based on distance functions, used to construct "
                                         "emitter, mask and collider shapes.")};
    info.vtable.init = init;
    info.vtable.delete_ = delete_;
    // The shared transform update, instantiated for this record type, is the node's only update.
    info.vtable.update = update_transform_control<Node_Shape_Burst>;
    info.vtable.get_parameters = get_parameters;
}

}  // namespace nodes
