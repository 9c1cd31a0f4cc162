#pragma once
// How particles take part in the picture this frame: whether the simulation has them,
// the main rendering mode, and the trail settings the particle passes read.

#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/simulator/types_structs.h"

namespace fumorant2 {

struct Particle_Connections {
    bool vol_connect = false;
    bool part_connect = false;
    bool sim_connect = false;
    bool any_renders = false;  // a particle emitter on "Emitters" draws its particles
    bool any_injects = false;  // one injects them into the fluid
};

fumorant_simulator::Particles_Data particles_data_for(const Particle_Connections& c,
                                                      const nodes::Node_Simulation& sim);

}  // namespace fumorant2
