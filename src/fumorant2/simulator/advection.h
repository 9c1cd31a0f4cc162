#pragma once
// The first block of the fluid step: collider extrapolation, semi-Lagrangian advection
// of velocity and voxel data, then injection, forces and combustion in place.

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

void do_advect(Context& ctx);

// One advection program over the base grid (`upscaled` false: velocity and voxel data
// into offset 1 of Velocity and Advection) or the upscaled grid (voxel data of
// Advection_Upscaled only). No chain is rotated.
void advect_pass(Context& ctx, Program_Type program, bool upscaled);

}  // namespace fumorant_simulator
