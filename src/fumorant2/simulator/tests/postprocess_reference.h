#pragma once
// CPU references of the per-pixel post-processing arithmetic: the tone mappers, the
// colour grading of the main pass, and the alpha utilities. Written from the formulas,
// independently of the shaders, to check them pixel by pixel.

#include <array>
#include <cstdint>

#include "fumorant2/simulator/types_enums.h"
#include "fumorant2/simulator/uniform_types.h"

namespace fumorant_simulator::reference {

using Rgba = std::array<float, 4>;

// The main pass without checkerboard and bloom: exposure, tone mapping, vibrance,
// contrast, brightness, saturation, gamma; alpha as it came in.
Rgba postprocess(Rgba col, const Uniforms_Postprocess& u);

Rgba unmultiply_alpha(Rgba col, bool gamma_decompress, Emissive_Alpha_Mode mode);

}  // namespace fumorant_simulator::reference
