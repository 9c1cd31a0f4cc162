#pragma once
// Joins the particle image and the ray-marched image after the ray-march.

#include <cstdint>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// With the ray-tracer: particles added over the ray-marched image, alphas combined.
// Without: the combined image laid over the background in `source`. The result goes to
// the destination chain's texture at `destination_index`.
void do_GPU_particles_merge(Context& ctx, bool with_ray_tracer, Texture_Name source, Texture_Name destination,
                            int64_t source_index, int64_t destination_index);

}  // namespace fumorant_simulator
