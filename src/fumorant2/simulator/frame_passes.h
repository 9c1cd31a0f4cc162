#pragma once
// The passes the simulation frame runs between its own bookkeeping: imported-model
// animation and voxelization, the passes of the fluid step that others own, masking, particle and vorticle pools, and
// the viewport render. Each does nothing until its pass exists.

#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/vorticles.h"

namespace fumorant_simulator {

void do_update_animations(Context& ctx, double time);
void do_transform_models(Context& ctx);
void do_voxelize_models(Context& ctx);
void do_inject_particles(Context& ctx);
void do_GPU_particles_spawn(Context& ctx);
void do_GPU_particles_physics(Context& ctx);
void do_mask(Context& ctx, float time, float second_time, bool vol_connect);
void init_GPU_particles_pool(Context& ctx);
void render_frame(Context& ctx, Draw_Mode mode);

}  // namespace fumorant_simulator
