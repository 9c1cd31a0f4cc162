#pragma once
// The ground plane below the simulation box: a procedural pattern lit by every light of
// the scene, with the smoke's shadows and the light the volume scatters onto it; or, for
// shadow-catcher captures, its shadow and scattering masks.

#include <cstdint>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

enum class Ground_Mode : int32_t {
    Lit = 0,
    Shadow_Mask = 1,
    // White and lit without the volume's scattered light.
    White = 2,
    Transparent = 3,
    Scattering = 4,
};

// One pass without a light, then one per light, each reading handle `read` and writing
// handle `write` of the target so that every light adds to the last.
void do_raymarch_ground(Context& ctx, Texture_Swap_Chain& target, int64_t read, int64_t write, bool half_width,
                        Ground_Mode mode);

}  // namespace fumorant_simulator
