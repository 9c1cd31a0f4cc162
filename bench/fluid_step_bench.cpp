// One whole fluid step (advection, injection, collision preparation, projection with the
// Simulation node's default solver settings) at 64^3 and 128^3, timed after warm-up with
// glFinish. "bytes_per_second" is the texture traffic the step's passes read and write,
// counted from the pass trace of one step; "memcpy_bytes_per_second" is the host copy
// bandwidth measured in the same run, as the bound to set it against. Runs on a hidden
// SDL window; under Xvfb that is Mesa's llvmpipe.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fumorant2/simulator/fluid_step.h"
#include "fumorant2/simulator/program_build.h"
#include "fumorant2/simulator/simulation_frame.h"
#include "fumorant2/simulator/texture_table.h"
#include "gl_debug/gl_debug.h"
#include "bench_grid.h"
#include "gl_bench_context.h"

namespace {

using namespace fumorant_simulator;

using Trace = std::vector<std::string>;

void GLAPIENTRY record_block(GLenum, GLenum type, GLuint, GLenum, GLsizei length, const GLchar* message,
                             const void* trace) {
    if (type == GL_DEBUG_TYPE_PUSH_GROUP)
        static_cast<Trace*>(const_cast<void*>(trace))->emplace_back(message, size_t(length));
}

// Bytes per grid voxel (velocity and voxel data RGBA16F, scalars R16F, masks 8-bit) that
// a pass reads plus writes, by the start of its block name. Solver blocks scale with their
// level's size and iteration count.
struct Pass_Cost {
    const char* prefix;
    double bytes_per_voxel;
};
constexpr Pass_Cost pass_costs[] = {
    {"Extrapolate Collider Voxel Data", 8 + 1 + 8},
    {"Sim: Advect Only Forwards", 8 + 8 + 8 + 8},
    {"Sim: Non Advect Forwards", 8 + 8 + 8 + 8 + 2},
    {"Prepare Collision Depth", 1},
    {"Divergence", 8 + 2 + 1 + 2 + 2},
    {"Gradient", 8 + 2 + 1 + 8},
    {"Hourglass Filter", 8 + 8},
    {"Correction", 2 + 2 + 2},
    {"Iterate_Corner_Collision_SOR Level", 2 * (2 + 2 + 1 + 2)},  // two half passes
    {"Iterate_Corner_Collision Level", 2 + 2 + 1 + 2},
    {"Iterate_Vertex_Collision_SOR Level", 2 + 2 + 1 + 2},
    {"Iterate_Vertex_Collision Level", 2 + 2 + 1 + 2},
    {"Residual_Corner_Collision Level", 2 + 2 + 1 + 2},
    {"Restrict Level", 2 + 4.0 / 8},
    {"Prolongate Level", 2.0 / 8 + 2 + 2},
};

double trace_bytes(const Trace& trace, double voxels) {
    double total = 0;
    for (const std::string& name : trace)
        for (const Pass_Cost& cost : pass_costs) {
            if (!name.starts_with(cost.prefix)) continue;
            int level = 0, iterations = 1;
            const size_t at = name.find("Level ");
            if (at != std::string::npos) std::sscanf(name.c_str() + at, "Level %d x%d", &level, &iterations);
            total += cost.bytes_per_voxel * voxels / double(1 << (3 * level)) * iterations;
            break;
        }
    return total;
}

double memcpy_bandwidth() {
    std::vector<char> a(size_t(256) << 20, 1), b(a.size());
    std::memcpy(b.data(), a.data(), a.size());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i) std::memcpy(i % 2 ? a.data() : b.data(), i % 2 ? b.data() : a.data(), a.size());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return 4 * 2 * double(a.size()) / seconds;  // each copy reads and writes the buffer
}

void BM_FluidStep(benchmark::State& state) {
    if (!make_gl_bench_context()) {
        state.SkipWithError("no OpenGL 4.5 context");
        return;
    }
    const auto n = int32_t(state.range(0));
    Context ctx;
    ctx.sim_ctx.voxel_advection_mode = Advection_Mode::Cubic;
    if (!prepare_bench_grid(ctx, n)) {
        state.SkipWithError("compilation failed");
        return;
    }

    Trace trace;
    gl_debug::enable();
    glDebugMessageCallback(record_block, &trace);
    do_step(ctx);
    glFinish();
    glDebugMessageCallback(nullptr, nullptr);
    const double bytes = trace_bytes(trace, double(n) * n * n);
    for (int i = 0; i < 2; ++i) do_step(ctx);
    glFinish();

    for (auto _ : state) {
        do_step(ctx);
        glFinish();
    }
    state.counters["bytes_per_second"] = benchmark::Counter(bytes, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["memcpy_bytes_per_second"] = memcpy_bandwidth();
    for (auto& chain : ctx.textures)
        if (chain.chain_length > 0) delete_texture_chain(chain);
    release_programs(ctx);
}
BENCHMARK(BM_FluidStep)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
