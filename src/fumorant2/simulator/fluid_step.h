#pragma once
// One fluid step on the GPU: advection with injection, diffusion, vorticity, collision
// preparation and the pressure projection, then the particle step. The context's yield
// runs between passes, never with a chain half rotated.

#include <cstdint>
#include <optional>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// The advection program for the interpolation modes and order; `upscaled` picks the
// variant that advects only the voxel data of the finer grid.
Program_Type advection_program(Advection_Mode voxel, Advection_Mode velocity, Advection_Accuracy accuracy,
                               bool upscaled);

// The injection program for the deepest emitter shape tree; none from depth 22 on, where
// no program variant has a stack deep enough.
std::optional<Program_Type> injection_program(Simulation_Mode mode, int64_t max_depth);

// Upscale factor per axis: 1 for None, else 2, 3 or 4.
uint32_t upscale_factor(Upscaler_Setting upscaling);

// Runs the application's UI pump between passes, when it installed one.
void step_yield(Context& ctx);

void do_step(Context& ctx);

}  // namespace fumorant_simulator
