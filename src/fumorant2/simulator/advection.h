#pragma once
// The first block of the fluid step: collider extrapolation, semi-Lagrangian advection
// of velocity and voxel data, then injection, forces and combustion in place.

#include <optional>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

void do_advect(Context& ctx);

// One advection program over the base grid (`upscaled` false: velocity and voxel data
// into offset 1 of Velocity and Advection) or the upscaled grid (voxel data of
// Advection_Upscaled only). No chain is rotated. A boxed program writes the indirect
// arguments of the full program's run after it (ssbo_advection_full_dispatch); false when
// that buffer could not be made.
bool advect_pass(Context& ctx, Program_Type program, bool upscaled);

// The variant of a cubic advection program without the direct reads for work groups whose
// source box does not fit in shared memory; such groups leave their output unfinished. In
// combustion mode, one that stages only the voxel channels interpolated cubically. None
// for the linear programs, which read no box.
std::optional<Program_Type> boxed_advection_program(Program_Type full, Simulation_Mode mode);

// One advection program as the full one would run it. When passes skip idle work, a cubic
// pass runs the boxed variant, then the full program by an indirect dispatch over the
// whole grid when a group's box did not fit, over no group otherwise: the CPU never waits
// to learn which.
void advect(Context& ctx, Program_Type full, bool upscaled);

}  // namespace fumorant_simulator
