#pragma once
// The Ground node: a drawn ground plane (no collisions), fed into the Scene node. It lists
// only the parameters its chosen material uses.

#include "fumorant2/simulator/types_enums.h"
#include "graph/node.h"

namespace nodes {

struct Node_Ground : graph::Node {
    fumorant_simulator::Ground_Style ground_style{};
    double ground_distance = 0;
    double ground_lit_radius = 0;
    double ground_shadow = 0;
    double ground_scale = 0;
    graph::Color_Rgb ground_primary{};
    graph::Color_Rgb ground_secondary{};
};
FUMO_DERIVED_RECORD_FIELDS(Node_Ground, ground_style, ground_distance, ground_lit_radius, ground_shadow, ground_scale,
                           ground_primary, ground_secondary)

extern graph::Node_Info ground_node_info;  // complete once init_ground_node_info has run
void init_ground_node_info();

}  // namespace nodes
