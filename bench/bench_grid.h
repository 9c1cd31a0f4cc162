#pragma once
// The simulator benchmarks' grid: every program and texture chain of the table, an n^3
// grid of unit voxels at 60 steps a second with the Simulation node's projection defaults,
// and a hard reset, so that the next step starts from a cleared field. Needs a current GL
// context; false when the programs do not build.

#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/program_build.h"
#include "fumorant2/simulator/simulation_frame.h"
#include "fumorant2/simulator/texture_table.h"

inline bool prepare_bench_grid(fumorant_simulator::Context& ctx, int32_t n) {
    namespace fs = fumorant_simulator;
    for (int t = 0; t < fs::program_type_count; ++t)
        ctx.programs[size_t(t)] = fs::program_from_row(fs::default_programs[size_t(t)]);
    if (!fs::compile_programs(ctx, true)) return false;
    for (const fs::Chain_Spec& spec : fs::texture_table)
        if (spec.chain_length > 0)
            if (auto chain = fs::make_texture_chain(spec)) ctx.textures[size_t(spec.name)] = *chain;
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
    fs::do_simulation(ctx, fs::Draw_Mode::No_Render, 0);
    sim.should_hard_reset = false;
    return true;
}
