#pragma once
// A simulation grid the GPU cannot hold. The simulator leaves its textures as they were
// and skips the frame; the next setup puts the Simulation node back on the grid the
// textures have, so the step runs on, and the refusal stays a problem of the node until
// the grid the node asks for can be had or another resolution is applied.

#include <array>
#include <optional>

#include "fumorant2/nodes/graph_errors.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/simulator/context.h"

namespace fumorant2 {

// The applied resolution of a Simulation node.
struct Node_Grid {
    std::array<graph::Integer, 3> num_voxels{};
    double voxel_size = 0;
    fumorant_simulator::Upscaler_Setting upscaling{};

    bool operator==(const Node_Grid&) const = default;
};

// Kept by the setup from frame to frame.
struct Grid_Memory {
    std::optional<Node_Grid> fitted;   // the node's grid when the textures last took it
    std::optional<Node_Grid> refused;  // the grid they could not take, while it is shown
};

// Before the node's pending resolution is applied: reads the simulator's refusal, puts the
// node back on the fitted grid, and gives the problem to show on the node, if any.
std::optional<nodes::Node_Problem> keep_fitted_grid(nodes::Node_Simulation& sim,
                                                    const fumorant_simulator::Context& simulator,
                                                    Grid_Memory& memory);

}  // namespace fumorant2
