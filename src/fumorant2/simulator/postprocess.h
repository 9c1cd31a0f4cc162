#pragma once
// The image passes that turn the ray-marched image into the displayed or exported picture:
// the main pass (checkerboard reconstruction, bloom composite, exposure, tone mapping,
// colour grading), the shape-edge anti-aliasing pass, and the secondary look pass
// (pixelisation, quantisation, dithering, vignette, palette remapping). Each is one
// dispatch over the render size.

#include <array>
#include <cstdint>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// From `input` at `input_offset` into `output` at offset 0, with the bloom levels read
// when the record's bloom_intensity is above 0.
void do_raymarch_postprocess(Context& ctx, Texture_Name input, int64_t input_offset, Texture_Name output,
                             std::array<float, 2> image_size, std::array<float, 2> camera_pixel_offset,
                             bool volume_and_particles);

// FXAA on shape and geometry edges, from `chain` at `input_offset` to `output_offset`; the
// shape depth image is Render at offset 1. Every pixel leaves with a positive alpha.
void do_raymarch_sdf_postprocess(Context& ctx, Texture_Name chain, int64_t input_offset, int64_t output_offset,
                                 bool enable_fxaa_export, bool force_fxaa_always);

// From `chain` at offset 1 into offset 0; with `reset_alpha` the result is opaque.
void do_raymarch_postprocess_secondary(Context& ctx, Texture_Name chain, bool reset_alpha);

}  // namespace fumorant_simulator
