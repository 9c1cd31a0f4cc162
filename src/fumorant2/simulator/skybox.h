#pragma once
// The sky behind the volume: a uniform colour, a vertical shade or a single-scattering
// atmosphere with a sun disc, by the scene's skybox. Each pass also moves the sky palette
// (Render_Sky_Palette: texel (0, 0) the sun colour, (1, 0) the sky ambient colour) 15 % of
// the way towards the current sky, for the lighting and the ground.

#include <cstdint>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// Writes handle `write` of the target; with `half_width` every other column.
void do_raymarch_skybox(Context& ctx, Texture_Swap_Chain& target, int64_t write, bool half_width);

}  // namespace fumorant_simulator
