/*
 * Fills the shared Node_Info for the point force, whose record has a position but no rotation. The
 * node therefore uses the position-only transform update, and passes force_transform_rows an empty
 * rotation text together with false. point_general lists the repel, divergence and falloff names,
 * and adds the falloff parameters only while a falloff type is chosen. init_force_point_node_info
 * must run before force_point_node_info is read.
 */
#include "fumorant2/nodes/node_force_point.h"

namespace nodes {

static void point_general(const Node_Force_Point* f, std::vector<std::string>* res) {
    res->insert(res->end(), {"force_active", "tether_shape", "show_mask", "mode", "repel_strength", "divergence_rate",
                             "falloff_type"});
    // Unlike the line force, there is no segment switch here. With falloff None, the list is just
    // these seven names.
    if (f->falloff_type != fumorant_simulator::Falloff_Type::None) append_falloff_params(f, res);
}

graph::Node_Info force_point_node_info;

void init_force_point_node_info() {
    graph::Node_Info& info = force_point_node_info;
    // Reset first so that a repeated call rebuilds the table from nothing.
    info = {};
    info.label = "Force: Point";
    info.description =
        "This node represents a force that is generated around a point and can be used to inject custom velocities "
        "into the simulation and apply forces to particles.";
    info.toggleable = true;
    info.tabs = {"General", "Transform", "Chaos", "Masking", "Visual"};
    // The position-only variant, which matches the record's lack of a rotation field.
    info.vtable.update = update_position_transform_control<Node_Force_Point>;
    info.vtable.get_parameters = force_get_parameters<Node_Force_Point, point_general>;
    // tether_shape and show_mask join as single masking rows in separate places. The weighting and
    // range rows, absent from the line force, are included here.
    info.parameters = concat({
        force_chaos_rows(),
        {force_active_row(), force_masking_row("tether_shape"), force_mode_row()},
        force_transform_rows({.position_description = "The position of the point force in world space.",
                              .rotation_description = {}},
                             false),
        {{.name = "repel_strength", .label = "Repel Strength",
          .description = "How strongly to repel away from or attract towards the point. Positive values will push "
                         "away from the point. Negative values will pull towards the point.",
          .bounds = {-2, 2}, .default_value = graph::default_value(graph::kind_f64, {0})},
         force_divergence_row()},
        force_falloff_rows(
            "If checked, the falloff is inverted and the force will be strongest outside of the falloff radius and "
            "then reduce as it gets closer to the point. By default, the force will be strongest near the point and "
            "will reduce in strength to the falloff radius.",
            "The radius from the point, in meters, where the forces are the strongest and have no falloff. Another "
            "way to think about it is the radius from the point at which the falloff begins."),
        force_weighting_rows(),
        force_range_rows(),
        {force_masking_row("show_mask")},
        force_visual_rows(true),
    });
    info.input_pins = {force_mask_shapes_pin()};
    info.output_pins = {force_output_pin("Represents force data.")};
}

}  // namespace nodes
