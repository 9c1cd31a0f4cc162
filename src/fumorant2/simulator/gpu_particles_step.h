#pragma once
// The particle stretch of a simulation step: pick up the last compaction cycle's count,
// spawn, compact one block, move every particle. Nothing while the simulation has no
// particles.

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

void do_GPU_particles_step(Context& ctx);

}  // namespace fumorant_simulator
