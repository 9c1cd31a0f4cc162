#pragma once
// Diffusion of the voxel channels and the velocity: separable Gaussian blurs whose
// variances follow from the per-channel diffusion rates. Variance too small to be worth
// a pass is carried to later steps; variance too large for the widest kernel is split
// into several passes.

#include <array>
#include <cstdint>
#include <vector>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

using Variance4 = std::array<float, 4>;

// The per-pass variances (voxels², one lane per channel) of one step.
struct Diffusion_Plan {
    std::vector<Variance4> velocity;
    std::vector<Variance4> voxel;
    std::vector<Variance4> upscaled;  // on Advection_Upscaled
};

// Adds this step's variance to sim.diffusion_state, takes out what is applied now and
// splits it into passes.
Diffusion_Plan plan_diffusion(Simulation_Context& sim);

// What one pass's kernel needs: its half size K (a multiple of 4 up to 40) and the
// per-lane normalisation and exponent factor.
struct Diffusion_Kernel {
    int32_t half_size = 4;
    std::array<float, 4> reciprocal_total_weight = {};
    std::array<float, 4> negative_reciprocal_half_sigma_squared = {};
};
Diffusion_Kernel diffusion_kernel(Variance4 variance);

// The three axis passes on one chain, each rotating it.
void diffusion_pass(Context& ctx, Texture_Name chain, Variance4 variance);

// The step's diffusion: plan, then the velocity, voxel and upscaled passes.
void do_diffusion(Context& ctx);

}  // namespace fumorant_simulator
