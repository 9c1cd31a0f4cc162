#pragma once
// What a hard reset clears of the particles: the GPU emitters fire their bursts again, the
// particle shapes of the root graph start over with their first burst, and no CPU
// particle is handed to the GPU.

#include "fumorant2/simulator/context.h"
#include "graph/node.h"

namespace fumorant2 {

// The shapes are touched only when the root graph holds exactly one Simulation node, so a
// project with several never loses the state of a simulation it is not resetting.
void reset_particle_state(fumorant_simulator::Context& sim, graph::Context& root);

}  // namespace fumorant2
