#pragma once
// "Color: Constant": one colour that any colour parameter pin can take.

#include "graph/node.h"

namespace graph {

struct Node_Color : Node {
    Color_Rgba RGBA;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Color, RGBA)

Node_Info node_color_info();

}  // namespace graph
