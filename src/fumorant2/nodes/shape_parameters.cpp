/*
 * Builds two things the shape node types share: the shape_active row, which defaults to true, and
 * the "Shape" output pin, whose compatible types are taken from shape_target_node_types.
 */
#include "fumorant2/nodes/shape_parameters.h"

#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/parameter_defaults.h"

namespace nodes {

graph::Parameter_Info shape_active_row(std::string_view label) {
    return {.name = "shape_active", .label = label,
            .description = "The shape will be ignored if this is set to false.", .default_value = boolean(true)};
}

graph::Pin_Info_Base shape_output_pin(std::string_view description) {
    return {.label = "Shape", .description = description, .compatible_types = shape_target_node_types};
}

}  // namespace nodes
