#pragma once
// Vorticity confinement at the grid scale and at a 4x coarser scale, with the vorticle
// passes between the curl and the confinement.

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// Reads the setup records; leaves the curl of Velocity and Velocity_Coarse at offset 1 of
// their chains and adds the confinement to Velocity in place.
void do_vorticity(Context& ctx);

}  // namespace fumorant_simulator
