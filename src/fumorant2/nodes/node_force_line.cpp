/*
 * Fills the shared Node_Info for the line force: its label, help text, tabs, update and
 * parameter-listing procedures, parameter table, one mask-shapes input pin and one force output
 * pin. The table joins shared force row groups with the line's own push, twist, repel and segment
 * rows. line_general chooses the parameter names to list from the node's current falloff and
 * segment switches, and is passed to force_get_parameters as a template argument.
 * init_force_line_node_info must run before force_line_node_info is read.
 */
#include "fumorant2/nodes/node_force_line.h"

namespace nodes {

using graph::default_value;
using graph::kind_f64;

// The segment switch is listed only while a falloff is chosen; it acts either way.
static void line_general(const Node_Force_Line* f, std::vector<std::string>* res) {
    // These nine names are listed whatever the node's state, appended after anything res already
    // holds.
    res->insert(res->end(), {"force_active", "tether_shape", "show_mask", "mode", "push_strength", "twist_strength",
                             "repel_strength", "divergence_rate", "falloff_type"});
    // With falloff None the list stops at these nine names, so use_segment, segment_length and
    // every falloff parameter stay hidden.
    if (f->falloff_type == fumorant_simulator::Falloff_Type::None) return;
    res->emplace_back("use_segment");
    // Example: with a falloff chosen and use_segment off, the list is the nine base names, then
    // use_segment, then the falloff parameters. Turning use_segment on inserts segment_length
    // before the falloff parameters.
    if (f->use_segment) res->emplace_back("segment_length");
    append_falloff_params(f, res);
}

// Texts for the shared transform rows. The point force instead passes false to
// force_transform_rows, together with an empty rotation text.
constexpr Transform_Block_Texts line_transform_texts = {
    .position_description = "The position of the line force in world space.",
    .rotation_description = "The world space orientation and direction of the force, in degrees, per axis of rotation."};

graph::Node_Info force_line_node_info;

void init_force_line_node_info() {
    graph::Node_Info& info = force_line_node_info;
    // Resetting first makes a repeated call rebuild the table rather than keep rows, tabs or pins
    // from an earlier call.
    info = {};
    info.label = "Force: Line";
    info.description =
        "This node represents a force that is generated around a line and can be used to inject custom velocities "
        "into the simulation and apply forces to particles. This is useful for creating tornadoes, push forces, wind "
        "shears, rotating portals, and other various phenomenon.";
    info.toggleable = true;
    info.tabs = {"General", "Transform", "Chaos", "Masking", "Visual"};
    // The full transform update, instantiated for this node type; the point force uses the
    // position-only variant.
    info.vtable.update = update_transform_control<Node_Force_Line>;
    info.vtable.get_parameters = force_get_parameters<Node_Force_Line, line_general>;
    // concat joins the groups in the order written, so the chaos rows open the table even though
    // Chaos is the third tab.
    info.parameters = concat({
        force_chaos_rows(),
        {force_active_row(), force_mode_row()},
        force_transform_rows(line_transform_texts, true),
        {{.name = "push_strength", .label = "Push strength",
          .description = "How strongly to push along the line. Negative values will reverse the direction.",
          .bounds = {-5, 5}, .default_value = default_value(kind_f64, {1})},
         {.name = "twist_strength", .label = "Twist strength",
          .description = "How strongly to twist around the line. Positive values will twist counter-clockwise. "
                         "Negative values will twist clockwise.",
          .bounds = {-5, 5}, .default_value = default_value(kind_f64, {0})},
         {.name = "repel_strength", .label = "Repel strength",
          .description = "How strongly to repel away from or attract towards the line. Positive values will push "
                         "away from the line. Negative values will pull towards the line.",
          .bounds = {-5, 5}, .default_value = default_value(kind_f64, {0})},
         force_divergence_row()},
        force_falloff_rows(
            "If checked, the falloff is inverted and the force will be strongest outside of the falloff radius and "
            "then reduce as it gets closer to the line. By default, the force will be strongest near the line and "
            "will reduce in strength to the falloff radius.",
            "The radius from the line, in meters, where the forces are the strongest and have no falloff. Another way "
            "to think about it is the radius from the line at which the falloff begins."),
        {{.name = "use_segment", .label = "Use line segment",
          .description = "If checked, the force will be limited to a segment and not an infinite line.",
          .default_value = default_value(graph::kind_bool, {0})},
         {.name = "segment_length", .label = "Line segment length", .description = "Length of the line segment.",
          .unit = "m", .bounds = {0, 50}, .default_value = default_value(kind_f64, {5})}},
        force_masking_rows(),
        force_visual_rows(true),
    });
    // One input pin for mask shapes and one output pin for the force.
    info.input_pins = {force_mask_shapes_pin()};
    info.output_pins = {force_output_pin("Represents force data.")};
}

}  // namespace nodes
