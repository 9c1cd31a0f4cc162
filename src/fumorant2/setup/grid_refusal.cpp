/*
 * Follows, from frame to frame in Grid_Memory, the Simulation node's grid that the simulator's
 * textures last took and the grid they refused. After a refusal it puts the node back on the taken
 * grid and builds the message shown on the node. grid_of and set_grid move a Node_Grid in and out
 * of the node, and Node_Grid equality decides every match. A refusal is forgotten once the
 * simulator holds that grid or the node asks to apply a resolution.
 */
#include "fumorant2/setup/grid_refusal.h"

#include <fmt/format.h>

namespace fumorant2 {

namespace fs = fumorant_simulator;

namespace {

Node_Grid grid_of(const nodes::Node_Simulation& sim) { return {sim.num_voxels, sim.voxel_size, sim.upscaling}; }

void set_grid(nodes::Node_Simulation& sim, const Node_Grid& grid) {
    sim.num_voxels = grid.num_voxels;
    sim.voxel_size = grid.voxel_size;
    sim.upscaling = grid.upscaling;
}

// Whether the textures were sized for the node's grid.
bool sized_for(const fs::Volume_Sizing& sizing, const Node_Grid& grid) {
    for (size_t i = 0; i < 3; ++i)
        if (sizing.num_voxels[i] != int32_t(grid.num_voxels[i])) return false;
    // voxel_size is not checked, so only the three voxel counts and the upscaling decide a match.
    return sizing.upscaling == int32_t(grid.upscaling);
}

std::string dimensions(const std::array<graph::Integer, 3>& n) {
    return fmt::format("{} x {} x {}", int64_t(n[0]), int64_t(n[1]), int64_t(n[2]));
}

}  // namespace

std::optional<nodes::Node_Problem> keep_fitted_grid(nodes::Node_Simulation& sim, const fs::Context& simulator,
                                                    Grid_Memory& memory) {
    const Node_Grid now = grid_of(sim);
    const bool refused = simulator.refused_volume_sizing.has_value();
    // A grid counts as fitted only in a frame without a refusal, and only when the textures hold
    // exactly that grid.
    if (!refused && simulator.fitted_volume_sizing && sized_for(*simulator.fitted_volume_sizing, now))
        memory.fitted = now;
    // Only the first refusal is recorded; while one is held, later refusals leave it as it is. The
    // node goes back to the fitted grid unless no grid has been fitted yet or the node is already
    // on it.
    if (refused && !memory.refused) {
        memory.refused = now;
        if (memory.fitted && *memory.fitted != now) set_grid(sim, *memory.fitted);
    } else if (!refused && memory.refused == now) {
        memory.refused.reset();  // the textures hold the grid now
    }
    if (sim.should_apply_new_resolution) memory.refused.reset();  // a new attempt
    if (!memory.refused) return std::nullopt;
    const std::string grid = dimensions(memory.refused->num_voxels);
    // When the node is still on the refused grid, there was no fitted grid to go back to, so the
    // message says nothing runs.
    if (grid_of(sim) == *memory.refused)
        return nodes::Node_Problem{&sim, fmt::format("The simulation grid of {} voxels does not fit in the GPU's "
                                                     "memory: nothing is simulated",
                                                     grid)};
    return nodes::Node_Problem{&sim, fmt::format("The simulation grid of {} voxels does not fit in the GPU's "
                                                 "memory: the simulation stays at {} voxels",
                                                 grid, dimensions(sim.num_voxels))};
}

}  // namespace fumorant2
