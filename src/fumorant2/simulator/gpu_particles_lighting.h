#pragma once
// The display colours of the particles before they are drawn or injected as light, and
// their sort keys, refreshed.

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// Nothing without particles or in Volumetric mode. The light captures (direct, ambient)
// leave out the particles' own glow.
void do_GPU_particles_lighting(Context& ctx, Capture_Type capture);

}  // namespace fumorant_simulator
