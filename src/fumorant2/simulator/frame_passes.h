#pragma once
// The passes the simulation frame runs between its own bookkeeping: imported-model
// animation and voxelization, the passes of the fluid step that others own, particle and vorticle pools, and
// the passes on the viewport road that other parts own. Each does nothing until it exists.

#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/model_animation.h"
#include "fumorant2/simulator/model_voxelize.h"
#include "fumorant2/simulator/vorticles.h"

namespace fumorant_simulator {

void init_GPU_particles_pool(Context& ctx);
// The viewport road's passes of later parts: vorticles, geometry.
void do_render_vorticles(Context& ctx);
void do_render_geometry(Context& ctx);

}  // namespace fumorant_simulator
