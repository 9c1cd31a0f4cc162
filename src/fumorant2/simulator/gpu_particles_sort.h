#pragma once
// The draw order of the particles: a counting sort of the camera-distance keys physics
// wrote, which also fills the indirect draw record, so the CPU never reads the count.

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// Clears the histogram, cursors and draw record, then sorts. Nothing in Volumetric mode.
void do_GPU_particles_sort(Context& ctx);

}  // namespace fumorant_simulator
