#pragma once
// The Simulation node's solver, grid, closed-face and vorticity settings as the simulator
// reads them.

#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/setup/projection_recipe.h"
#include "fumorant2/simulator/simulation_context.h"

namespace fumorant2 {

void copy_simulation_parameters(fumorant_simulator::Simulation_Context& ctx, const nodes::Node_Simulation& sim,
                                const nodes::Node_Scene& scene, const Projection_Recipe& recipe);

}  // namespace fumorant2
