#pragma once
// The parameter panel's noise previews: one grey-scale image of the noise a shape or a
// force will evaluate, rendered into a 2D chain the caller owns.

#include <array>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

enum class Noise_Preview_Type { Noise, Curved_Noise, Force };

// The ten parameters p0 .. p9 mean what the preview's program makes of them (seed,
// octaves, lacunarity, gain, amplitude, then per type bias, speed, scale, curve row or
// threshold blend). `curves` (a 1D array chain) is read by the curved noise only and may
// be null for the others. The image covers the target's offset 0.
void render_noise_preview(Context& ctx, Noise_Preview_Type type, float time_in_seconds,
                          const std::array<float, 10>& params, const Texture_Swap_Chain* curves,
                          const Texture_Swap_Chain& target);

}  // namespace fumorant_simulator
