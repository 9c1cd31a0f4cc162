#pragma once
// The simulation grid of a Simulation node: a requested resolution takes effect only when
// the node asks for it (with a hard reset), and the grid's zero follows the node.

#include "fumorant2/nodes/node_simulation.h"

namespace fumorant2 {

// Voxel counts are whole multiples of 32, at least 32, so the grid divides into the
// work groups of the shaders.
graph::Integer round_up_voxel_count(graph::Integer requested);

// Applies a pending resolution request, then writes the node's `zero_position_in_units`
// from its zero rules, grid extent and position.
void update_simulation_grid(nodes::Node_Simulation& sim);

}  // namespace fumorant2
