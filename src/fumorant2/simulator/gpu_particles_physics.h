#pragma once
// The physics stage of the particle step: every particle advanced by one step, and the
// sort key by camera distance the renderer uses.

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

void do_GPU_particles_physics(Context& ctx);

}  // namespace fumorant_simulator
