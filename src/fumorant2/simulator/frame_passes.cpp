/*
 * Both passes defined here accept a context and do nothing.
 */
#include "fumorant2/simulator/frame_passes.h"

namespace fumorant_simulator {

void do_render_vorticles(Context&) {}
void do_render_geometry(Context&) {}

}  // namespace fumorant_simulator
