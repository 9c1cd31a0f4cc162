#pragma once
// Post-processing that leaves the colour as the ray-march made it: exposure 1, no tone
// mapping, no quantisation, pixels of one texel. The render tests' records start zeroed,
// and the secondary pass divides by the quantisation counts and the pixel size.

#include "fumorant2/simulator/simulation_context.h"

namespace fumorant_simulator {

inline void neutral_grading(Simulation_Context& sim) {
    sim.uniforms_postprocess.exposure = 1;
    sim.uniforms_postprocess.hdr_tonemapping_mode = 10;
    auto& secondary = sim.uniforms_postprocess_secondary;
    secondary.quantization_RGB = secondary.quantization_Hue = secondary.quantization_Value =
        secondary.quantization_Saturation = 64;
    secondary.pixel_size = 1;
}

}  // namespace fumorant_simulator
