#pragma once
// The passes the simulation frame runs between its own bookkeeping: imported-model
// animation and voxelization, the passes of the fluid step that others own, particle and vorticle pools, and
// the passes on the viewport road that other parts own. Each does nothing until it exists.

#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/model_animation.h"
#include "fumorant2/simulator/model_voxelize.h"
#include "fumorant2/simulator/vorticles.h"

namespace fumorant_simulator {

void do_inject_particles(Context& ctx);
void do_GPU_particles_spawn(Context& ctx);
void do_GPU_particles_physics(Context& ctx);
void init_GPU_particles_pool(Context& ctx);
// The viewport road's passes of later parts: shapes, sky, ground, vorticles, geometry.
void do_preraymarch_sdf(Context& ctx);
void do_raymarch_skybox(Context& ctx, bool checkerboard);
void do_raymarch_ground(Context& ctx, bool checkerboard);
void do_render_vorticles(Context& ctx);
void do_render_geometry(Context& ctx);
void do_raymarch_sdf(Context& ctx, bool checkerboard);

}  // namespace fumorant_simulator
