#pragma once
// What a capture draws behind the volume: sky and ground for the viewport capture, the
// ground's shadow or scattering masks for the shadow-catcher shape captures, nothing for
// the others; nothing at all under the masking debug view or a present backplate.

#include <cstdint>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

void do_render_background(Context& ctx, Capture_Type type, Texture_Swap_Chain& target, int64_t write);

// The backplate is switched on and its image file exists.
bool backplate_present(const Simulation_Context& sim);

}  // namespace fumorant_simulator
