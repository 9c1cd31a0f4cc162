#pragma once
// One capture of the current simulation state into a chain the caller owns: a composite,
// one of its separable layers (direct light, ambient light, emission, scattering, alpha,
// shapes only, shadows on shapes) or a data layer (depth, motion vectors, masks,
// temperature, albedo, derivative normals). The chain has three 2D handles of the capture's
// size: handle 0 receives the image, 1 and 2 are work images. The capture preview and the
// image exports use it; the six-point types go to render_sixpoint_image.

#include <array>
#include <cstdint>

#include "fumorant2/simulator/capture_common.h"
#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// `background_color` goes under fully transparent pixels of straight-alpha images;
// `hdr_output` (linear high-dynamic-range files) skips the post-processing chain and the
// gamma steps; `camera_pixel_offset` is where each pixel's ray passes.
Render_Result render_image(Context& ctx, Texture_Swap_Chain& target, Capture_Type type, Blend_Mode blend_mode,
                           std::array<float, 3> background_color, bool hdr_output,
                           Emissive_Alpha_Mode emissive_alpha_mode, std::array<int32_t, 2> size,
                           std::array<float, 2> size_f, std::array<float, 2> camera_pixel_offset);

// The alpha capture made from the combined render (Render_All) in handle 0 of the target,
// rendered just before from the same state with the same settings and output range: where
// no finishing pass lets colour reach the alpha, its alpha is the alpha capture's, so only
// the grey-alpha pass runs. False, with the target untouched, where that does not hold;
// render_image makes the capture then.
bool alpha_from_combined_render(Context& ctx, Texture_Swap_Chain& target, Blend_Mode blend_mode,
                                std::array<int32_t, 2> size);

}  // namespace fumorant_simulator
