#pragma once
// "Color Selector": the colour of a linked gradient at one position.

#include "graph/common.h"
#include "graph/node.h"

namespace graph {

struct Node_Color_Selector : Node {
    double position = 0;  // percent along the gradient
};
FUMO_DERIVED_RECORD_FIELDS(Node_Color_Selector, position)

Node_Info node_color_selector_info();

}  // namespace graph
