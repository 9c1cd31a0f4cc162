// "Shape: Transform": its description, parameter table, pins and entries.

#include "fumorant2/nodes/node_shape_transform.h"

#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/shape_parameters.h"
#include "fumorant2/nodes/transform_control.h"

namespace nodes {

graph::Node_Info shape_transform_node_info;

// No tabs: one list, the activity switch first.
static void get_parameters(graph::Node* node, std::string_view, Entries* res) {
    // There are no tabs, so the tab argument is ignored and every call yields the same list:
    // shape_active, then this node's transform entries.
    res->emplace_back("shape_active");
    append_transform_params(graph::node_as<Node_Shape_Transform>(node), res);
}

void init_shape_transform_node_info() {
    graph::Node_Info& info = shape_transform_node_info;
    info = {};
    info.label = "Shape: Transform";
    info.description = "This node represents a shape transform. It can optionally combine several input shapes by "
                       "plugging them all into the single pin, which is equivalent to chaining multiple Union blend "
                       "nodes.";
    info.toggleable = true;
    // The parameter table is only the activity row plus the transform block, the two sources that
    // get_parameters draws its entries from.
    info.parameters = {shape_active_row("Shape Activity")};
    append_transform_block(&info.parameters, shape_transform_texts);
    info.input_pins = {{.label = "Shapes", .description = "Source shapes before transformation.",
                        .compatible_types = shape_source_node_types}};
    info.output_pins = {shape_output_pin("Shape after transformation.")};
    // The update is the transform-control template taken directly. No time-driven update is set,
    // so that member keeps its default from info = {}.
    info.vtable.update = update_transform_control<Node_Shape_Transform>;
    info.vtable.get_parameters = get_parameters;
}

}  // namespace nodes
