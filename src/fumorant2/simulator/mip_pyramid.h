#pragma once
// The coarser copies of the rendered volume that lighting and ray-marching read: the
// first level, the 2 x 2 x 2 reductions, the half-resolution occupancy grid that lets the ray-marchers skip
// empty space, and the bloom that spreads scattered light through the levels.

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// The first level from `Advection` (offset 1): density mode with the occlusion of
// shadow-casting shapes and particles, else the scattering source (with the six-sample ambient term in
// the ambient-occlusion variant). `no_flames` leaves flames out of the scattering.
void do_mip0(Context& ctx, bool density_mode, bool ambient_occlusion_variant, bool no_flames);
void do_mip1(Context& ctx);
void do_mip2(Context& ctx);
void do_mip2_shadow(Context& ctx);
void do_mip3(Context& ctx);
void do_mip_fill_accelerator(Context& ctx);
// Shapes and particles into the scattering source; nothing without shading.
void do_mip_inject_colliders(Context& ctx, bool no_shape_emission, bool no_particles);
void do_mip_bloom(Context& ctx);

}  // namespace fumorant_simulator
