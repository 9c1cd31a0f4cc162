/*
 * Builds the parameter rows, pins and tab entries that the force node types share. The masking
 * rows are defined once, in force_masking_rows. The weighting, range and single-row accessors all
 * cut their results from that list, so its order is a rule the rest of the file depends on. Each
 * force builds its own table with concat, and may reword rows with set_description. A misspelled
 * row name passed to force_masking_row or set_description ends the program with fatal_stop.
 */
#include "fumorant2/nodes/force_fields.h"

#include "fumorant2/nodes/node_type_lists.h"
#include "runtime/log.h"

namespace nodes {

using fumorant_simulator::Falloff_Type;
using graph::default_enum;
using graph::default_value;
using graph::kind_bool;
using graph::kind_f64;
using graph::kind_f64x3;
using graph::kind_min_max_float;
using graph::Parameter_Info;
namespace vis = fumorant_simulator;

// Unlike the exporter rows, the force rows are not marked fixed. The seed is kept as an f64 with
// bounds of 1 to 10000.
Rows force_chaos_rows() {
    return {
        {.name = "chaos_scale", .label = "Chaos scale",
         .description = "Size of the force chaos. Higher values means less chaos detail, but more global variation.",
         .bounds = {0, 10}, .default_value = default_value(kind_f64, {0.75})},
        {.name = "chaos_speed", .label = "Chaos anim speed",
         .description = "Animation speed of the chaos. Higher values will change the noise more often.",
         .bounds = {0, 10}, .default_value = default_value(kind_f64, {3})},
        {.name = "chaos_intensity", .label = "Chaos intensity",
         .description = "Intensity of the chaos, higher values means more randomness.", .unit = "%",
         .bounds = {0, 250}, .default_value = default_value(kind_f64, {0})},
        {.name = "chaos_seed", .label = "Chaos seed",
         .description = "Seed used to generate the chaos. Different seeds generate unique random chaos patterns.",
         .bounds = {1, 10000}, .default_value = default_value(kind_f64, {1})},
    };
}

// Under kind_bool the value list {1} makes the row start checked. The falloff_inverse row uses {0}
// and starts unchecked.
Parameter_Info force_active_row() {
    return {.name = "force_active", .label = "Force activity",
            .description = "If unchecked, the force will stop all velocity injection. This is a great parameter to "
                           "animate to turn the force on and off.",
            .default_value = default_value(kind_bool, {1})};
}

// A new force acts on both the volume and the particles until the user changes this.
Parameter_Info force_mode_row() {
    return {.name = "mode", .label = "Mode", .description = "Select if the force will affect Volume, Particles, or both.",
            .default_value = default_enum(Volume_Particle_Mode::Volume_And_Particles)};
}

// Appends the shared transform block and then removes the rotation rows by name. erase_if removes
// every match and does nothing if none is found, so a missing row raises no error here, unlike
// set_description.
Rows force_transform_rows(const Transform_Block_Texts& texts, bool with_rotation) {
    Rows rows;
    append_transform_block(&rows, texts);
    if (!with_rotation)
        std::erase_if(rows, [](const Parameter_Info& r) { return r.name == "rotation" || r.name == "rotation_offset"; });
    return rows;
}

// The bounds are symmetric, from -100 to 100, so the same row can inject either positive or
// negative pressure.
Parameter_Info force_divergence_row() {
    return {.name = "divergence_rate", .label = "Additional pressure rate",
            .description = "Injection of positive or negative pressure into the simulation. Positive values will "
                           "explode, negative values will implode.",
            .unit = "%/s", .bounds = {-100, 100}, .default_value = default_value(kind_f64, {0})};
}

// The two descriptions passed in are the only wording that differs between forces. The exponent's
// lower bound of 0.025 keeps it above zero.
Rows force_falloff_rows(std::string_view inverse_description, std::string_view start_description) {
    return {
        {.name = "falloff_type", .label = "Falloff", .description = "Force falloff shape.",
         .default_value = default_enum(Falloff_Type::None)},
        {.name = "falloff_inverse", .label = "Inverse falloff", .description = inverse_description,
         .default_value = default_value(kind_bool, {0})},
        {.name = "falloff_percent", .label = "Falloff percent",
         .description = "Amount of force to be removed outside of the falloff range.", .unit = "%", .bounds = {0, 100},
         .default_value = default_value(kind_f64, {100})},
        {.name = "falloff_distance", .label = "Falloff radius",
         .description = "The radius of the force falloff in meters. If there is a falloff inner bound, the falloff "
                        "radius will begin at the radius of the inner bound.",
         .unit = "m", .bounds = {0, 50}, .default_value = default_value(kind_f64, {5})},
        {.name = "falloff_start", .label = "Falloff inner bound", .description = start_description, .unit = "m",
         .bounds = {0, 50}, .default_value = default_value(kind_f64, {0})},
        {.name = "falloff_exponent", .label = "Falloff exponent",
         .description = "Ramp exponent of the falloff, higher values means a quicker force extinction",
         .bounds = {0.025, 10}, .default_value = default_value(kind_f64, {2.5})},
    };
}

// Indices 0 to 3 hold the weightings, 4 and 5 the temperature and smoke ranges, 6 tether_shape and
// 7 show_mask. force_weighting_rows and force_range_rows slice the list by these positions, so
// reordering it would change what they return.
Rows force_masking_rows() {
    return {
        {.name = "weighting_velocity", .label = "Velocity mask",
         .description =
             "Influence of velocity on force amplification. Force will be applied where sim velocities are larger.",
         .unit = "%", .bounds = {-100, 100}, .default_value = default_value(kind_f64, {0})},
        {.name = "weighting_temperature", .label = "Temperature mask",
         .description =
             "Influence of temperature on force amplification. Force will be applied where temperature is higher.",
         .unit = "%", .bounds = {-100, 100}, .default_value = default_value(kind_f64, {0})},
        {.name = "weighting_smoke", .label = "Smoke mask",
         .description =
             "Influence of smoke density on force amplification. Force will be applied where smoke is denser.",
         .unit = "%", .bounds = {-100, 100}, .default_value = default_value(kind_f64, {0})},
        {.name = "weighting_constant", .label = "Constant mask",
         .description = "Base value of force amplification (independent of velocity, temperature and smoke density).",
         .unit = "%", .bounds = {-100, 100}, .default_value = default_value(kind_f64, {100})},
        {.name = "temperature_range", .label = "Temperature Range",
         .description = "Range of Temperature values where the force will be applied. Regions with temperatures "
                        "outside this range will experience no force from this node.",
         .unit = "K", .bounds = {0, 10000}, .default_value = default_value(kind_min_max_float, {0, 10000})},
        {.name = "smoke_range", .label = "Smoke Range",
         .description = "Range of Smoke Density values where the force will be applied. Regions with smoke "
                        "densities outside this range will experience no force from this node.",
         .unit = "%", .bounds = {0, 300}, .default_value = default_value(kind_min_max_float, {0, 300})},
        {.name = "tether_shape", .label = "Tether Mask Shapes",
         .description = "Will tether the shape mask to the Force node's transform. In other words, the Force's "
                        "transform is also applied to the connected Shapes.",
         .default_value = default_value(kind_bool, {0})},
        {.name = "show_mask", .label = "Show Force Mask",
         .description = "Will display a solid shape for the masked region. This is intended solely for debug "
                        "purposes, and is not intended to look good",
         .default_value = default_value(kind_bool, {0})},
    };
}

// Builds the whole masking list on every call and returns a copy of the first row whose name
// matches. For example, "smoke_range" returns the row at index 5.
Parameter_Info force_masking_row(std::string_view name) {
    for (Parameter_Info& row : force_masking_rows())
        if (row.name == name) return row;
    // An unknown name stops the program here instead of returning an empty row.
    runtime::fatal_stop("no masking row is named " + std::string(name));
}

// resize(4) keeps only the first four rows, which are the weightings in list order.
Rows force_weighting_rows() {
    Rows rows = force_masking_rows();
    rows.resize(4);
    return rows;
}

// Returns temperature_range followed by smoke_range, taken by position.
Rows force_range_rows() {
    Rows rows = force_masking_rows();
    return {rows[4], rows[5]};
}

// The rows follow the list below. visual_voxels_per_arrow takes values from 2 to 32 and is the
// only row that can be left out.
Rows force_visual_rows(bool with_voxels_per_arrow) {
    Rows rows = {
        {.name = "visual_enable", .label = "Enable gizmo",
         .description = "If checked, shows the force gizmo. This is useful for debugging and understanding what the "
                        "noise looks like in 2D or 3D space.",
         .default_value = default_value(kind_bool, {0})},
        {.name = "visual_mode", .label = "Visual mode",
         .description = "Visualization mode for the force gizmo. 2D Grid shows the force on a 2D grid on the X, Y, "
                        "or Z axis. 3D Grid shows the force in 3D.",
         .default_value = default_enum(vis::Vector_Grid_Vis_Mode::_3D_Grid)},
        {.name = "visual_arrow_type", .label = "Arrow type",
         .description = "Choose whether the force gizmo arrows are rendered as an arrow with a direction indicator "
                        "or just a line.",
         .default_value = default_enum(vis::Vector_Grid_Vis_Arrow_Type::Arrow)},
        {.name = "visual_voxels_per_arrow", .label = "Voxel per arrow", .description = "The number of voxels per arrow.",
         .bounds = {2, 32}, .default_value = default_value(kind_f64, {4})},
        {.name = "visual_density", .label = "Density", .description = "The number of arrows visible per voxel.",
         .bounds = {0, 1}, .default_value = default_value(kind_f64, {0.5})},
        {.name = "visual_min_size", .label = "Arrow size scaling",
         .description = "Determines how the arrow size changes according to force magnitude.", .bounds = {0, 1},
         .default_value = default_value(kind_f64, {0})},
        {.name = "visual_size", .label = "Arrow size",
         .description = "Determines how large should the arrows be displayed.", .bounds = {0, 3},
         .default_value = default_value(kind_f64, {1})},
        {.name = "visual_offset_x", .label = "X plane offset", .description = "Offset of the X plane.",
         .bounds = {0, 1}, .default_value = default_value(kind_f64, {0.5})},
        {.name = "visual_offset_y", .label = "Y plane offset", .description = "Offset of the Y plane.",
         .bounds = {0, 1}, .default_value = default_value(kind_f64, {0.5})},
        {.name = "visual_offset_z", .label = "Z plane offset", .description = "Offset of the Z plane.",
         .bounds = {0, 1}, .default_value = default_value(kind_f64, {0.5})},
        {.name = "visual_heatmap", .label = "Heatmap",
         .description = "If checked, this colors the lines in heatmap colors according to magnitude.",
         .default_value = default_value(kind_bool, {1})},
        {.name = "visual_axis", .label = "Axis",
         .description = "Determines which axis should the visualization plane be aligned to.",
         .default_value = default_enum(vis::Vector_Grid_Vis_Axis::X)},
        {.name = "visual_arrow_color", .label = "Arrow color",
         .description = "Determines how the force gizmo arrows are colored. Mono is a solid color for all arrows. "
                        "RGB colors arrows based on position. Heatmap colors the arrows based on the magnitude of "
                        "the force.",
         .default_value = default_enum(vis::Vector_Grid_Vis_Arrow_Color::RGB)},
        {.name = "visual_arrow_thiccness", .label = "Arrow thickness",
         .description = "Determines how thick the arrows are.", .bounds = {0, 1},
         .default_value = default_value(kind_f64, {1})},
        {.name = "visual_limit", .label = "Limit arrow count",
         .description = "Limit the displayed arrow count to be a maximum of 250000 to render in a reasonable time.",
         .default_value = default_value(kind_bool, {1})},
    };
    // The row is removed by name, so where it sits in the list does not matter.
    if (!with_voxels_per_arrow)
        std::erase_if(rows, [](const Parameter_Info& r) { return r.name == "visual_voxels_per_arrow"; });
    return rows;
}

// Only the first row with the given name is changed. The void cast lets the assignment serve as
// the return value.
void set_description(Rows& rows, std::string_view name, std::string_view description) {
    for (Parameter_Info& row : rows)
        if (row.name == name) return void(row.description = description);
    // No row with that name was found: the program stops here.
    runtime::fatal_stop("no force row is named " + std::string(name));
}

// The blocks are copied in order and duplicates are not removed, so a name that appears in two
// blocks appears twice in the result.
Rows concat(std::initializer_list<Rows> blocks) {
    Rows rows;
    for (const Rows& block : blocks) rows.insert(rows.end(), block.begin(), block.end());
    return rows;
}

// This pin accepts the node types listed in shape_source_node_types.
graph::Pin_Info_Base force_mask_shapes_pin() {
    return {.label = "Mask Shapes", .description = "Source shapes before transformation.",
            .compatible_types = shape_source_node_types};
}

// A force's output connects only to Emitter or Simulation nodes.
static constexpr graph::Type_Id force_targets[] = {graph::type_id_from_name("Node_Emitter"),
                                                   graph::type_id_from_name("Node_Simulation")};

// The label and targets are the same on every force. Only the description varies.
graph::Pin_Info_Base force_output_pin(std::string_view description) {
    return {.label = "Force", .description = description, .compatible_types = force_targets};
}

// The Chaos tab entries follow the same order as force_chaos_rows.
void append_chaos_params(std::vector<std::string>* res) {
    res->insert(res->end(), {"chaos_scale", "chaos_speed", "chaos_intensity", "chaos_seed"});
}

// The tab order differs from force_masking_rows: weighting_constant comes first, and smoke_range
// comes before temperature_range. tether_shape and show_mask are not listed.
void append_masking_params(std::vector<std::string>* res) {
    res->insert(res->end(), {"weighting_constant", "weighting_velocity", "weighting_temperature", "weighting_smoke",
                             "smoke_range", "temperature_range"});
}

}  // namespace nodes
