/*
 * Rounds voxel counts up to multiples of 32 and places the grid's zero from each axis's
 * positioning rule, the grid extent and the node's position.
 */
#include "fumorant2/setup/simulation_grid.h"

#include <algorithm>
#include <cmath>

namespace fumorant2 {

namespace fs = fumorant_simulator;

graph::Integer round_up_voxel_count(graph::Integer requested) {
    const double whole = std::max(std::trunc(requested), 1.0);
    // A request of 70 truncates to 70 and becomes ceil(70 / 32) * 32 = 96. A request of 0 or below
    // is lifted to 1 and gives 32.
    return std::ceil(whole / 32) * 32;
}

void update_simulation_grid(nodes::Node_Simulation& sim) {
    if (sim.should_apply_new_resolution) {
        for (int i = 0; i < 3; ++i) sim.num_voxels[i] = round_up_voxel_count(sim.requested_num_voxels[i]);
        sim.voxel_size = sim.requested_voxel_size;
        sim.upscaling = sim.requested_upscaling;
        sim.should_apply_new_resolution = false;
    }
    const fs::Zero_Positioning rules[3] = {sim.zero_position_x, sim.zero_position_y, sim.zero_position_z};
    for (int i = 0; i < 3; ++i) {
        const double extent = sim.voxel_size * sim.num_voxels[i];
        // Min puts zero at offset 0, Center at half the extent, and any other rule at the full
        // extent. With 0.1 voxels, 128 cells, Center and position 2, the result is 6.4 - 2 = 4.4.
        const double offset = rules[i] == fs::Zero_Positioning::Min      ? 0.0
                              : rules[i] == fs::Zero_Positioning::Center ? extent * 0.5
                                                                         : extent;
        sim.zero_position_in_units[i] = offset - sim.transform.position[i];
    }
}

}  // namespace fumorant2
