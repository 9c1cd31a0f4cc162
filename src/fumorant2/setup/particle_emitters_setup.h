#pragma once
// The particle emitters on the Simulation node's "Emitters" input as the GPU particle
// system's emitter records, for drawing and emission and for injection, with their mask shapes.

#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/setup/particles_mode.h"
#include "fumorant2/setup/shape_burst.h"
#include "fumorant2/simulator/simulation_context.h"

namespace fumorant2 {

// Whether any particle emitter on "Emitters" draws its particles, and whether any injects
// them, into `c`; the other flags are left as they are.
void find_particle_emitter_switches(nodes::Node_Simulation& sim, Particle_Connections& c);

// Rebuilds `particles_emitters_data`, `particles_emitters_sim_data` and the emitters' mask
// shape list in voxel space. Each linked shape gets a record and a share of the emitter's rate;
// an emitter without a shape emits from a point, but injects nothing. Only the first five
// entries of "Emitters" carry their colour gradients, as the GPU has room for no more.
void setup_particle_emitters(fumorant_simulator::Simulation_Context& ctx, nodes::Node_Simulation& sim,
                             const Shape_Clock& clock);

}  // namespace fumorant2
