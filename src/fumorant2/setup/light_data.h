#pragma once
// One light node as the renderer reads it.

#include <array>
#include <optional>

#include "fumorant2/simulator/types_structs.h"
#include "graph/node.h"

namespace fumorant2 {

// Azimuth and elevation in degrees of a light shining along `d`.
std::array<float, 2> light_angles_from_direction(std::array<double, 3> d);

// None when the node is not one of the four light node types.
std::optional<fumorant_simulator::Light_Data> light_data_from_node(graph::Node* node);

// Whether the node is one of the four light node types.
bool is_light_node(const graph::Node* node);

}  // namespace fumorant2
