// "Force: Vorticles": its description, parameter table, pin and procedures.

#include "fumorant2/nodes/node_force_vorticles.h"

#include "fumorant2/nodes/parameter_defaults.h"
#include "fumorant2/nodes/parameter_lists.h"
#include "fumorant2/nodes/transform_control.h"

namespace nodes {

// Filled by init_force_vorticles_node_info; it should be read only after that has run.
graph::Node_Info force_vorticles_node_info;

namespace {

using fumorant_simulator::Vorticles_Orientation_Type;
using fumorant_simulator::Vorticles_Position_Type;
using graph::Bounds_Enforcement;

// Lists the Position tab: the spawn shape selector, then the rows for the chosen shape, then two
// rows every shape shares. Example: Sphere gives vorticles_spawn_position_type,
// vorticles_sphere_radius, vorticles_surface, vorticles_randomize_position and
// vorticles_advection.
void append_position_params(const Node_Force_Vorticles* f, Entries* res) {
    res->emplace_back("vorticles_spawn_position_type");
    switch (f->vorticles_spawn_position_type) {
    // Box and Sphere are the only shapes that offer the spawn-on-surface switch.
    case Vorticles_Position_Type::Box: append(res, {"vorticles_box_size", "vorticles_surface"}); break;
    case Vorticles_Position_Type::Sphere: append(res, {"vorticles_sphere_radius", "vorticles_surface"}); break;
    // A line has only a length and no surface switch.
    case Vorticles_Position_Type::Line: append(res, {"vorticles_line_length"}); break;
    case Vorticles_Position_Type::Spiral:
        append(res, {"vorticles_spiral_radius", "vorticles_spiral_revolutions", "vorticles_spiral_height",
                     "vorticles_spiral_pinching"});
        break;
    // Any other shape, including the default FillVolume, adds no shape-specific rows: only the
    // selector and the two shared rows are listed.
    default: break;
    }
    append(res, {"vorticles_randomize_position", "vorticles_advection"});
}

// Lists the Orientation tab: damping and the spawn type always come first, followed by rows that
// depend on the type.
void append_orientation_params(const Node_Force_Vorticles* f, Entries* res) {
    append(res, {"vorticles_damping", "vorticles_spawn_rotation_type"});
    switch (f->vorticles_spawn_rotation_type) {
    // Random returns early, so it also skips the three trailing rows. Its list is just
    // vorticles_damping and vorticles_spawn_rotation_type.
    case Vorticles_Orientation_Type::Random: return;
    case Vorticles_Orientation_Type::Constant: append(res, {"vorticles_orientation_const"}); break;
    // ShapeAligned falls through, so both it and PointToCenter show the axis selector.
    case Vorticles_Orientation_Type::ShapeAligned:
    case Vorticles_Orientation_Type::PointToCenter: append(res, {"vorticles_spawn_rotation_axis"}); break;
    // Other types show no type-specific row but still reach the trailing rows.
    default: break;
    }
    // These three rows follow every orientation type except Random.
    append(res, {"vorticles_invert_rotation_axis", "vorticles_randomize_rotation_axis",
                 "vorticles_randomize_orientation"});
}

// Routes each of the eight tab names to its list; an unknown name appends nothing. Main lists
// vorticles_active, the renamed copy of the shared active row built in init, and the unprefixed
// mode row.
void vorticles_get_parameters(graph::Node* node, std::string_view tab, Entries* res) {
    const auto* f = graph::node_as<Node_Force_Vorticles>(node);
    if (tab == "Main") {
        append(res, {"vorticles_active", "mode", "vorticles_view", "vorticles_seed", "vorticles_count"});
    } else if (tab == "Transform") {
        append_transform_params(f, res);
    } else if (tab == "Position") {
        append_position_params(f, res);
    } else if (tab == "Orientation") {
        append_orientation_params(f, res);
    } else if (tab == "Life") {
        // Lifetimes are in seconds, from 0 to 10, with only the floor enforced.
        append(res, {"vorticles_min_life", "vorticles_max_life"});
    } else if (tab == "Force") {
        append(res, {"vorticles_ramp", "vorticles_min_velocity", "vorticles_max_velocity",
                     "vorticles_min_push_velocity", "vorticles_max_push_velocity"});
    } else if (tab == "Size") {
        // The Size tab always has the radius range. vorticles_size_spreading joins only for the
        // Line and Spiral spawn shapes, so changing the shape on the Position tab also changes
        // this tab.
        append(res, {"vorticles_min_size", "vorticles_max_size"});
        const auto shape = f->vorticles_spawn_position_type;
        if (shape == Vorticles_Position_Type::Line || shape == Vorticles_Position_Type::Spiral)
            append(res, {"vorticles_size_spreading"});
    } else if (tab == "Visual") {
        append_visual_params(f, res);
    }
}

// The rows only this node has, built with the integer, f64, f64x3 and boolean default helpers.
// Each min and max pair is two separate rows, each with its own bounds and default. The defaults
// put min below max, for example sizes of 10 and 15, lifetimes of 1 and 2 and twist velocities of
// 1 and 2, while both push velocities default to 0.
Rows vorticles_own_rows() {
    // min enforces only the lower bound, and both enforces the two ends. Example: vorticles_count
    // is held to 1 through 512, while vorticles_min_size enforces only its floor of 1. Rows with
    // neither setting, such as the twist velocities, carry bounds with no enforcement setting.
    constexpr auto min = Bounds_Enforcement::Min;
    constexpr auto both = Bounds_Enforcement::Both;
    return {
        {.name = "vorticles_seed", .label = "Vorticles seed",
         .description = "Seed used for randomizing all spawning traits (position, orientation, force, lifetime, etc) "
                        "of the vorticles. Each seed produces a unique variation.",
         .bounds = {0, 10000}, .enforced = min, .default_value = integer(0)},
        {.name = "vorticles_count", .label = "Vorticles count",
         .description = "The total amount of active vorticles at any time.", .bounds = {1, 512}, .enforced = both,
         .default_value = integer(50)},
        {.name = "vorticles_min_size", .label = "Vorticles min radius",
         .description = "Vorticles minimum radius for the vorticles forces.", .unit = "voxels", .bounds = {1, 100},
         .enforced = min, .default_value = f64(10)},
        {.name = "vorticles_max_size", .label = "Vorticles max radius",
         .description = "Vorticles maximum radius for the vorticles forces.", .unit = "voxels", .bounds = {1, 100},
         .enforced = min, .default_value = f64(15)},
        {.name = "vorticles_ramp", .label = "Force attenuation", .description = "Strength of the force falloff.",
         .bounds = {0.1, 10}, .default_value = f64(1)},
        {.name = "vorticles_min_velocity", .label = "Min twist velocity",
         .description = "Vorticles minimum twist velocity. The min and max twist settings are great for injecting "
                        "microdetails and other high frequency vorticity and turbulence into a simulation.",
         .bounds = {-5, 5}, .default_value = f64(1)},
        {.name = "vorticles_max_velocity", .label = "Max twist velocity",
         .description = "Vorticles maximum twist velocity. The min and max twist settings are great for injecting "
                        "microdetails and other high frequency vorticity and turbulence into a simulation.",
         .bounds = {-5, 5}, .default_value = f64(2)},
        {.name = "vorticles_min_push_velocity", .label = "Min push velocity",
         .description = "Vorticles minimum push velocity. Great for creating random jets of force within the "
                        "simulation.",
         .bounds = {-5, 5}, .default_value = f64(0)},
        {.name = "vorticles_max_push_velocity", .label = "Max push velocity",
         .description = "Vorticles maximum push velocity. Great for creating random jets of force within the "
                        "simulation.",
         .bounds = {-5, 5}, .default_value = f64(0)},
        {.name = "vorticles_min_life", .label = "Min lifetime", .description = "Vorticles minimum lifetime.",
         .unit = "s", .bounds = {0, 10}, .enforced = min, .default_value = f64(1)},
        {.name = "vorticles_max_life", .label = "Max lifetime", .description = "Vorticles maximum lifetime.",
         .unit = "s", .bounds = {0, 10}, .enforced = min, .default_value = f64(2)},
        {.name = "vorticles_advection", .label = "Advection intensity",
         .description = "Determines the percentage of advection force from the simulation that is applied to the "
                        "vorticles position to allow it to follow the simulations velocity field.",
         .unit = "%", .bounds = {0, 100}, .default_value = f64(50)},
        {.name = "vorticles_damping", .label = "Orientation damping",
         .description = "Smooths the orientation changes of the vorticles.", .unit = "%", .bounds = {0, 100},
         .enforced = both, .default_value = f64(50)},
        {.name = "vorticles_spawn_position_type", .label = "Position spawn shape",
         .description = "Spawn shape of vorticles.",
         .default_value = graph::default_enum(Vorticles_Position_Type::FillVolume)},
        {.name = "vorticles_box_size", .label = "Size", .description = "Size of the box containing the vorticles.",
         .unit = "m", .bounds = {0, 50}, .enforced = min, .default_value = f64x3(5, 5, 5)},
        {.name = "vorticles_sphere_radius", .label = "Radius",
         .description = "Radius of the sphere containing the vorticles.", .unit = "m", .bounds = {0, 50},
         .enforced = min, .default_value = f64(2.5)},
        {.name = "vorticles_line_length", .label = "Length",
         .description = "Length of the line on which the vorticles are spawned.", .unit = "m", .bounds = {0, 50},
         .enforced = min, .default_value = f64(5)},
        {.name = "vorticles_spiral_radius", .label = "Radius",
         .description = "Radius of the circle on which the vorticles are spawned.", .unit = "m", .bounds = {0, 50},
         .enforced = min, .default_value = f64(2.5)},
        {.name = "vorticles_spiral_revolutions", .label = "Revolutions",
         .description = "Number of full revolutions done in the spiral.", .bounds = {0, 5}, .default_value = f64(1)},
        {.name = "vorticles_spiral_height", .label = "Height", .description = "Height of the spiral.", .unit = "m",
         .bounds = {0, 50}, .default_value = f64(0)},
        {.name = "vorticles_spiral_pinching", .label = "Pinching", .description = "Pinching of the spiral.",
         .unit = "%", .bounds = {0, 100}, .default_value = f64(0)},
        {.name = "vorticles_surface", .label = "Spawn on surface",
         .description = "If checked, spawn vorticles only on the surface of the shape.",
         .default_value = boolean(false)},
        {.name = "vorticles_spawn_rotation_type", .label = "Orientation spawn type",
         .description = "Orientation of the spawned vorticles.",
         .default_value = graph::default_enum(Vorticles_Orientation_Type::Constant)},
        {.name = "vorticles_orientation_const", .label = "Orientation",
         .description = "Constant orientation of the vorticles.", .bounds = {-1, 1}, .default_value = f64x3(0, 0, 1)},
        {.name = "vorticles_spawn_rotation_axis", .label = "Orientation axis",
         .description = "Axis of orientation to spawn the vorticles on.",
         .default_value = graph::default_enum(fumorant_simulator::Vorticles_Orientation_Axis::Primary)},
        {.name = "vorticles_invert_rotation_axis", .label = "Invert direction",
         .description = "If checked, invert the direction of the vorticles.", .default_value = boolean(false)},
        {.name = "vorticles_randomize_rotation_axis", .label = "Randomize direction",
         .description = "If checked, randomize the direction of the vorticles.", .default_value = boolean(false)},
        {.name = "vorticles_randomize_position", .label = "Randomize position",
         .description = "Randomization of the position of the vorticles.", .unit = "m", .bounds = {0, 50},
         .default_value = f64x3(0, 0, 0)},
        {.name = "vorticles_randomize_orientation", .label = "Randomize orientation",
         .description = "Randomization of the orientation of the vorticles.", .unit = "%", .bounds = {0, 100},
         .default_value = f64(0)},
        {.name = "vorticles_size_spreading", .label = "Min max usage",
         .description = "How to spread values in the min-max range.",
         .default_value = graph::default_enum(fumorant_simulator::Vorticles_Min_Max_Use::Random)},
    };
}

}  // namespace

// Builds the table from a renamed shared active row, a local view row, the shared transform and
// visual rows, and vorticles_own_rows. There are no chaos, masking, range or weighting rows.
void init_force_vorticles_node_info() {
    graph::Node_Info& info = force_vorticles_node_info;
    // Reset first so that a repeated call does not keep an earlier table.
    info = {};
    info.label = "Force: Vorticles";
    info.description =
        "This node represents an emitter for vorticles that can be used to inject custom velocities into the "
        "simulation. Vorticles are similar to particles in which they each have independent values at a specific "
        "point in space. However, these allow you to inject forces or vorticity from the position of a particle, "
        "hence the name vorticles.";
    // As with the vector field force, only one vorticles node may exist.
    info.max_instances = 1;
    info.toggleable = true;
    // Eight tabs, each handled by a branch in vorticles_get_parameters.
    info.tabs = {"Main", "Transform", "Position", "Orientation", "Life", "Force", "Size", "Visual"};
    info.vtable.update = update_transform_control<Node_Force_Vorticles>;
    info.vtable.get_parameters = vorticles_get_parameters;
    // A local copy of the shared active row with its name and help text changed, so the parameter
    // is called vorticles_active, as the Main tab lists it.
    graph::Parameter_Info active = force_active_row();
    active.name = "vorticles_active";
    active.description = "If unchecked, the vorticles will stop all velocity injection. This is a great parameter to "
                         "animate to turn the force on and off.";
    // Built here rather than taken from a shared builder; the view switch defaults to on.
    graph::Parameter_Info view = {
        .name = "vorticles_view", .label = "View vorticles",
        .description = "If checked, the vorticles gizmo will be active when node is selected.",
        .default_value = boolean(true)};
    info.parameters = concat({
        {active, force_mode_row(), view},
        force_transform_rows({.position_description = "The position of the vorticles force in world space.",
                              .rotation_description = "The world space orientation of the vorticles force, in "
                                                      "degrees, per axis of rotation."},
                             true),
        vorticles_own_rows(),
        force_visual_rows(true),
    });
    // Only an output pin. Unlike the other force nodes here there is no mask-shapes input pin,
    // which matches the lack of masking rows and of a Masking tab.
    info.output_pins = {force_output_pin("Represents force data.")};
}

}  // namespace nodes
