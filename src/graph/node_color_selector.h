#pragma once
// "Color Selector": the colour of a linked gradient at one position.

#include <array>

#include "graph/common.h"
#include "graph/node.h"

namespace graph {

struct Node_Color_Selector : Node {
    double position = 0;  // percent along the gradient
};
FUMO_DERIVED_RECORD_FIELDS(Node_Color_Selector, position)

Node_Info node_color_selector_info();

// The linked gradient at the node's position; (0, 0, 0, 0) when the first link that leads
// somewhere is no gradient, or none does.
std::array<double, 4> selected_color(Node_Color_Selector* self);

}  // namespace graph
