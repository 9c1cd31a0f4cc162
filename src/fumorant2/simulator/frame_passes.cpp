#include "fumorant2/simulator/frame_passes.h"

namespace fumorant_simulator {

void do_inject_particles(Context&) {}
void do_GPU_particles_spawn(Context&) {}
void do_GPU_particles_physics(Context&) {}
void init_GPU_particles_pool(Context&) {}
void do_preraymarch_sdf(Context&) {}
void do_raymarch_skybox(Context&, bool) {}
void do_raymarch_ground(Context&, bool) {}
void do_render_vorticles(Context&) {}
void do_render_geometry(Context&) {}
void do_raymarch_sdf(Context&, bool) {}

}  // namespace fumorant_simulator
