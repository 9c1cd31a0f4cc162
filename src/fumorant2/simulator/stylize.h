#pragma once
// The painterly and graphic rendering styles: edge detection, chromatic aberration,
// Kuwahara, anisotropic Kuwahara, line-integral convolution, flow-based differences of
// Gaussians and the abstraction look. They run on the post-processed image between the
// anti-aliasing pass and the secondary pass.

#include <array>
#include <vector>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

inline constexpr int sector_kernel_size = 32;

// The 32 x 32 texels of the anisotropic Kuwahara kernel, row by row: channel i is 1
// inside the disc of radius 16 and the 45-degree sector i, 0 elsewhere.
std::vector<std::array<float, 4>> sector_kernel_texels();

// Runs the filter chain of the secondary record's rendering_style on `main` at offset 1,
// with the three handles of `scratch` for intermediate images; the result is back in
// `main` at offset 1. Styles 0, 1 and above 9 run nothing.
void do_raymarch_postprocess_extra(Context& ctx, Texture_Name main, Texture_Name scratch);

// The secondary record's rendering_style runs a filter chain in do_raymarch_postprocess_extra.
bool rendering_style_filters(const Uniforms_Postprocess_Secondary& u);

}  // namespace fumorant_simulator
