/*
 * Fills the shared Node_Info for the toroidal force: label, help text, tabs, full transform
 * update, parameter listing, table and pins. toroidal_general lists the push, twist and repel
 * strengths, the torus radius, divergence and falloff type. It adds the falloff parameters while a
 * falloff is chosen. The table places shared chaos, activity, transform, falloff, masking and
 * visual rows around the toroid's own strength and radius rows. init_force_toroidal_node_info must
 * run before force_toroidal_node_info is read.
 */
#include "fumorant2/nodes/node_force_toroidal.h"

namespace nodes {

using graph::default_value;
using graph::kind_f64;

static void toroidal_general(const Node_Force_Toroidal* f, std::vector<std::string>* res) {
    res->insert(res->end(), {"force_active", "tether_shape", "show_mask", "mode", "push_strength", "twist_strength",
                             "repel_strength", "radius", "divergence_rate", "falloff_type"});
    // These ten names are always listed. Example: with falloff None, radius still shows but no
    // falloff parameter does, and there is no segment switch like the line force has.
    if (f->falloff_type != fumorant_simulator::Falloff_Type::None) append_falloff_params(f, res);
}

// Texts for the shared transform rows; apart from the word toroidal they match the line force's
// texts.
constexpr Transform_Block_Texts toroidal_transform_texts = {
    .position_description = "The position of the toroidal force in world space.",
    .rotation_description = "The world space orientation and direction of the force, in degrees, per axis of rotation."};

graph::Node_Info force_toroidal_node_info;

void init_force_toroidal_node_info() {
    graph::Node_Info& info = force_toroidal_node_info;
    // Reset first so that a repeated call does not keep an earlier table or pins.
    info = {};
    info.label = "Force: Toroidal";
    info.description =
        "This node represents a toroidal force and can be used to inject custom velocities into the simulation and "
        "apply forces to particles. This emulates something akin to a magnetic field.";
    info.toggleable = true;
    info.tabs = {"General", "Transform", "Chaos", "Masking", "Visual"};
    // The full transform update, as for the line force, rather than the point force's
    // position-only one.
    info.vtable.update = update_transform_control<Node_Force_Toroidal>;
    info.vtable.get_parameters = force_get_parameters<Node_Force_Toroidal, toroidal_general>;
    // The table puts the radius row after the falloff rows, while toroidal_general lists radius
    // before divergence_rate. The two orders are set separately.
    info.parameters = concat({
        force_chaos_rows(),
        {force_active_row(), force_mode_row()},
        force_transform_rows(toroidal_transform_texts, true),
        {{.name = "push_strength", .label = "Push strength",
          .description = "How strongly to be pushed through and around the circle in a toroid shape. Negative values "
                         "will reverse the direction.",
          .bounds = {-5, 5}, .default_value = default_value(kind_f64, {0})},
         {.name = "twist_strength", .label = "Twist strength",
          .description = "How strongly to twist along the dotted toroid circle. Positive values will twist "
                         "counter-clockwise. Negative values will twist clockwise.",
          .bounds = {-5, 5}, .default_value = default_value(kind_f64, {0})},
         {.name = "repel_strength", .label = "Repel strength",
          .description = "How strongly to repel away from or attract towards the dotted toroid circle. Positive "
                         "values will push away from the line. Negative values will pull towards the line.",
          .bounds = {-5, 5}, .default_value = default_value(kind_f64, {0})},
         force_divergence_row()},
        force_falloff_rows(
            "If the falloff is inverted, the force will be strongest outside of the falloff radius and then reduce as "
            "it gets closer to the dotted toroid line. By default, the force will be strongest near the line and will "
            "reduce in strength to the falloff radius.",
            "The radius from the dotted toroid line, in meters, where the forces are the strongest and have no "
            "falloff. Another way to think about it is the radius from the line at which the falloff begins."),
        {{.name = "radius", .label = "Radius", .description = "Radius of the torus.", .unit = "m", .bounds = {0, 50},
          .default_value = default_value(kind_f64, {5})}},
        force_masking_rows(),
        force_visual_rows(true),
    });
    // One mask-shapes input pin and one force output pin.
    info.input_pins = {force_mask_shapes_pin()};
    info.output_pins = {force_output_pin("Represents force data.")};
}

}  // namespace nodes
