#pragma once
// The simulator benchmarks' grid: every program and texture chain of the table, an n^3
// grid of unit voxels at 60 steps a second with the Simulation node's projection defaults,
// and a hard reset, so that the next step starts from a cleared field. Needs a current GL
// context; false when the programs do not build.

#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/program_build.h"
#include "fumorant2/simulator/tests/unit_grid.h"
#include "fumorant2/simulator/texture_table.h"

inline bool prepare_bench_grid(fumorant_simulator::Context& ctx, int32_t n) {
    namespace fs = fumorant_simulator;
    for (int t = 0; t < fs::program_type_count; ++t)
        ctx.programs[size_t(t)] = fs::program_from_row(fs::default_programs[size_t(t)]);
    if (!fs::compile_programs(ctx, true)) return false;
    for (const fs::Chain_Spec& spec : fs::texture_table)
        if (spec.chain_length > 0)
            if (auto chain = fs::make_texture_chain(spec)) ctx.textures[size_t(spec.name)] = *chain;
    fs::reset_unit_grid(ctx, n);
    return true;
}
