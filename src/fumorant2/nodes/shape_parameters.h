#pragma once
// What the shape node types share: the shape-activity row and the "Shape" output pin.

#include <string_view>

#include "graph/node.h"

namespace nodes {

// `shape_active`; its label is capitalised differently on different shape types.
graph::Parameter_Info shape_active_row(std::string_view label);

// The "Shape" output, which feeds every node that takes shapes; built after the node type
// lists, whose view it keeps.
graph::Pin_Info_Base shape_output_pin(std::string_view description);

}  // namespace nodes
