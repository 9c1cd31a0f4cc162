#pragma once
// The vorticle pool's parameters, taken from the vorticles force node that feeds the
// Simulation node directly. Lengths go to voxels of the simulation grid.

#include "fumorant2/nodes/node_force_vorticles.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/simulator/simulation_context.h"

namespace fumorant2 {

// Without a node, or with one that is not linked to the Simulation node directly, the pool
// is switched off and its other fields keep their values.
void setup_vorticles(fumorant_simulator::Simulation_Context& ctx, const nodes::Node_Force_Vorticles* node,
                     const nodes::Node_Simulation& sim);

}  // namespace fumorant2
