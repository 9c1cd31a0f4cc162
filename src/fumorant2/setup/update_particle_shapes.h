#pragma once
// One simulation step of every particle-shape node of the root graph: the CPU particles
// move, become GPU shapes, are tested against the colliders on the GPU, and take the
// feedback into their next step.

#include "fumorant2/simulator/context.h"
#include "graph/node.h"

namespace fumorant2 {

// Runs when the step decision says to step and the root graph holds exactly one
// Simulation node.
void do_update_particles(graph::Context& root, fumorant_simulator::Context& sim);

// Every particle-shape node back to its state after loading; no GPU shapes.
void reset_particle_shapes(graph::Context& root, fumorant_simulator::Context& sim);

}  // namespace fumorant2
