// "Collider": its description, parameter table, pins and procedures.

#include "fumorant2/nodes/node_collider.h"

#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/parameter_defaults.h"
#include "fumorant2/nodes/parameter_lists.h"
#include "fumorant2/nodes/previous_transform.h"
#include "fumorant2/nodes/transform_control.h"

namespace nodes {

graph::Node_Info collider_node_info;

namespace {

// The Simulation type is named by string rather than by type_id_of, so this file needs no
// Node_Simulation declaration; the output pin links only to that type.
constexpr graph::Type_Id simulation_type[] = {graph::type_id_from_name("Node_Simulation")};

// Rows come out in this order: mode, then the shared transform block, then the collider's own
// physics and visuals rows.
std::vector<graph::Parameter_Info> collider_parameters() {
    std::vector<graph::Parameter_Info> rows = {
        {.name = "mode", .label = "Mode", .description = "Select if the collider will affect Volume, Particles, or both.",
         .default_value = graph::default_enum(Volume_Particle_Mode::Volume_And_Particles)},
    };
    // The shared helper adds the transform rows, using the two strings in order as the
    // descriptions of the position row and the orientation row.
    append_transform_block(&rows, {"The position of the collider root in world space.",
                                   "The orientation of the collider root, in degrees per axis of rotation."});
    // Inserting at the end keeps these rows after the transform block. Velocity transfer allows
    // values from -200 to 200 percent.
    rows.insert(
        rows.end(),
        {
            {.name = "velocity_transfer", .label = "Velocity transfer",
             .description = "When the collider is moving, transfer a percentage of the velocity of the collider to the "
                            "simulation. Works by moving both the collider root itself or the individual shape "
                            "connected to this node.",
             .unit = "%", .bounds = {-200, 200}, .default_value = f64(100)},
            {.name = "collider_active", .label = "Collider activity",
             .description = "If unchecked, the collider will stop all collisions, velocity injection, and turn off "
                            "completely. This is a great parameter to animate to turn colliders on or off.",
             .default_value = boolean(true)},
            {.name = "do_collisions", .label = "Do collisions",
             .description = "If checked, collisions active on this collider. Velocity injection is NOT affected by this "
                            "and will still inject velocities.",
             .default_value = boolean(true)},
            {.name = "ignore_collisions", .label = "Ignore collisions",
             .description = "Will bypass the collision mechanism if checked. Useful if the actual collision itself is no "
                            "longer necessary, but it's useful to keep the collider visible for holdouts or "
                            "visualizations.",
             .default_value = boolean(false)},
            {.name = "show_collider", .label = "Show collider",
             .description = "If checked, the collider shape will render in the scene.", .default_value = boolean(true)},
            {.name = "collider_emit_light", .label = "Emit light",
             .description = "If checked, this causes the collider shape to become an emissive light source within the "
                            "scene.",
             .default_value = boolean(true)},
            {.name = "shadow_caster", .label = "Shadow caster",
             .description = "If checked, render the shadow of the collider in the scene.",
             .default_value = boolean(false)},
            {.name = "collider_albedo", .label = "Collider color",
             .description = "The albedo color of the surface of the collider.", .bounds = {0, 1},
             .default_value = rgb(0.5, 0.5, 1)},
            {.name = "collider_emissive", .label = "Emissive light color",
             .description = "Emissive color of the collider.", .bounds = {0, 1}, .default_value = rgb(0.5, 0.5, 1)},
            {.name = "collider_emissive_intensity", .label = "Emissive light intensity",
             .description = "Intensity of the emissive lighting.", .bounds = {0, 100}, .default_value = f64(0)},
        });
    // The vector is returned by value and assigned to info.parameters by init_collider_node_info.
    return rows;
}

// `do_collisions` stays off every tab: it is stored and loaded, never shown.
void collider_get_parameters(graph::Node* node, std::string_view tab, Entries* res) {
    // The cast node is needed by the Transform tab helper and for reading show_collider on the
    // Visuals tab.
    auto* collider = graph::node_as<Node_Collider>(node);
    // Tabs are matched by exact string against the names in info.tabs; any other tab name adds no
    // entries.
    if (tab == "General") {
        append(res, {"collider_active", "ignore_collisions", "mode"});
    } else if (tab == "Transform") {
        // The shared helper decides the transform rows from the collider's own fields.
        append_transform_params(collider, res);
    } else if (tab == "Physics") {
        // The Physics tab holds only the velocity transfer.
        append(res, {"velocity_transfer"});
    } else if (tab == "Visuals") {
        append(res, {"show_collider"});
        // The shadow switch is offered only while the collider itself is hidden.
        if (!collider->show_collider) append(res, {"shadow_caster"});
        // The color and emission rows are listed whether or not the collider is shown.
        append(res, {"collider_albedo", "collider_emit_light", "collider_emissive", "collider_emissive_intensity"});
    }
}

}  // namespace

// Fills collider_node_info; it must run before anything reads that global.
void init_collider_node_info() {
    graph::Node_Info& info = collider_node_info;
    // Resetting first leaves fields not set below at their defaults.
    info = {};
    info.label = "Collider";
    info.description = "This node represents a collider for volumes or particles. The input shapes can range from "
                       "standard primitives to animated meshes.";
    // These names must match the strings compared in collider_get_parameters; a tab whose name
    // differs would show no rows.
    info.tabs = {"General", "Transform", "Physics", "Visuals"};
    // Allows at most eight Collider nodes.
    info.max_instances = 8;
    info.toggleable = true;
    info.parameters = collider_parameters();
    // The per-update step goes through the shared transform control; the time-driven step keeps
    // previous_transform, the pose one simulation step earlier.
    info.vtable.update = update_transform_control<Node_Collider>;
    info.vtable.update_from_time = update_previous_transform_from_time<Node_Collider>;
    info.vtable.get_parameters = collider_get_parameters;
    // Shapes reach the collider only from the node types in shape_source_node_types.
    info.input_pins = {{.label = "Shapes", .description = "Represents incoming shape data for this collider.",
                        .compatible_types = shape_source_node_types}};
    // Collision and velocity data leave through this single pin toward the Simulation node.
    info.output_pins = {{.label = "Collider",
                         .description = "Represents velocity and collision data to be passed to the next node.",
                         .compatible_types = simulation_type}};
}

}  // namespace nodes
