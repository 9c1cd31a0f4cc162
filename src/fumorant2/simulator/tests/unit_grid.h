#pragma once
// An n^3 grid of unit voxels at 60 steps a second with the Simulation node's projection
// defaults, sized through a hard-reset frame that does not step, so that the next step
// starts from a cleared field. The simulator's GL tests and the benchmarks share it.

#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/simulation_frame.h"

namespace fumorant_simulator {

inline void reset_unit_grid(Context& ctx, int32_t n) {
    auto& sim = ctx.sim_ctx;
    sim.num_voxels = {n, n, n};
    sim.advection_uniforms.sim.num_voxels = {n, n, n};
    sim.advection_uniforms.sim.dt = 1.0f / 60;
    sim.voxel_size = 1;
    sim.timestep = 60;
    sim.projection_iterations = 1;
    sim.multigrid_iterations = 1;
    sim.solve_iterations = 24;
    sim.sor_iterations = 4;
    sim.correction_iterations = 2;
    sim.smooth_omega = 1.2f;
    sim.solve_omega = 1.7f;
    sim.sor_omega = 1.8f;
    sim.should_hard_reset = true;
    do_simulation(ctx, Draw_Mode::No_Render, 0);
    sim.should_hard_reset = false;
}

}  // namespace fumorant_simulator
