#pragma once
// The passes the simulation frame runs between its own bookkeeping: imported-model
// animation and voxelization, the fluid step, masking, particle and vorticle pools, and
// the viewport render. Each does nothing until its pass exists.

#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/model_animation.h"
#include "fumorant2/simulator/model_voxelize.h"

namespace fumorant_simulator {

void do_step(Context& ctx);
void do_mask(Context& ctx, float time, float second_time, bool vol_connect);
void init_GPU_particles_pool(Context& ctx);
void init_vorticles(Context& ctx);
void render_frame(Context& ctx, Draw_Mode mode);

}  // namespace fumorant_simulator
