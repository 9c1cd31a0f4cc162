#pragma once
// "Shape: Blend": two shapes combined by one of eight distance operations.

#include "fumorant2/simulator/shape_enums.h"
#include "graph/node.h"

namespace nodes {

struct Node_Shape_Blend : graph::Node {
    bool shape_active = false;
    fumorant_simulator::Blend_Type type{};
    double range = 0;       // of the second shape's distances, used by Add
    double smoothness = 0;  // width of the smooth connection
    double amplitude = 0;   // remapping of the second shape, used by Add
    double bias = 0;        // offset of the resulting surface
    double weight = 0;      // Morph: 0 the first shape, 1 the second
};
FUMO_DERIVED_RECORD_FIELDS(Node_Shape_Blend, shape_active, type, range, smoothness, amplitude, bias, weight)

extern graph::Node_Info shape_blend_node_info;
void init_shape_blend_node_info();

}  // namespace nodes
