#pragma once
// Shape lists arrive in metres; the shaders evaluate them in voxels of the simulation grid.

#include <span>

#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/simulator/gpu_records.h"

namespace fumorant2 {

// Moves the leaf and modifier operations (types below 100 and 110 to 114) into voxel
// space: positions shifted by the grid's zero position, sizes divided by the voxel size.
// Rotation, scale and the other operation types are left as they are.
void distance_ops_to_voxel_space(std::span<fumorant_simulator::Distance_Op> ops, const nodes::Node_Simulation& sim);

}  // namespace fumorant2
