#include "fumorant2/simulator/frame_passes.h"

namespace fumorant_simulator {

void do_update_animations(Context&, double) {}
void do_transform_models(Context&) {}
void do_voxelize_models(Context&) {}
void do_inject_particles(Context&) {}
void do_GPU_particles_spawn(Context&) {}
void do_GPU_particles_physics(Context&) {}
void do_mask(Context&, float, float, bool) {}
void init_GPU_particles_pool(Context&) {}
void render_frame(Context&, Draw_Mode) {}

}  // namespace fumorant_simulator
