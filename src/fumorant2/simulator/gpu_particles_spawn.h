#pragma once
// The spawn stage of the particle step: emitter records to the GPU, this step's counts,
// the pool size they need, and one spawn dispatch per emitter that releases particles.

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// Rebuilds the emitters' shader records and uploads them (binding 0). Nothing while the
// simulation has no particles.
void update_per_emitter_parameters(Context& ctx);

void do_GPU_particles_spawn(Context& ctx);

}  // namespace fumorant_simulator
