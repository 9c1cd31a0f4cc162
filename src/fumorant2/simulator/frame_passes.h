#pragma once
// The passes the simulation frame runs between its own bookkeeping: imported-model
// animation and voxelization, the passes of the fluid step that others own, and the
// particle and vorticle pools.

#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/model_animation.h"
#include "fumorant2/simulator/model_voxelize.h"
#include "fumorant2/simulator/vorticles.h"

namespace fumorant_simulator {

void init_GPU_particles_pool(Context& ctx);

}  // namespace fumorant_simulator
