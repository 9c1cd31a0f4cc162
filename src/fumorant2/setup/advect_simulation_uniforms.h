#pragma once
// The simulation constants of the injection and advection passes, from the Simulation
// node: the advanced parameter set in advanced mode, else the one remapped from the
// simple values. Rates per second become factors per step.

#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/simulator/simulation_context.h"
#include "fumorant2/simulator/uniform_types.h"

namespace fumorant2 {

// `num_forces` is left 0; the force scan fills it.
fumorant_simulator::Uniforms_Advect_Simulation advect_simulation_uniforms(
    const nodes::Node_Simulation& sim, const fumorant_simulator::Simulation_Context& ctx);

}  // namespace fumorant2
