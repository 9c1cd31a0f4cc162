// One whole fluid step (advection with injection, diffusion, vorticity, collision
// preparation, projection) of the built-in default project's emitter at 64^3 and 128^3,
// after 50 warm-up steps, timed with glFinish. The step's texture traffic is counted pass
// by pass from the profiler's GPU blocks of a few steps: "bytes_per_second" is that traffic
// at the measured step time, "memcpy_bytes_per_second" the host copy bandwidth measured in
// the same run, and "bound_ratio" the step time over the time memcpy would take to move
// the same bytes. A table of the passes is printed once per size: GPU time from GL
// timestamps, wall time and its share of the passes' sum, counted bytes. The wall time is
// the block's own CPU span: llvmpipe runs a compute dispatch before the call returns, so
// there it is the pass's cost, while its timestamps often land on the wrong block. Runs
// on a hidden SDL window; under Xvfb that is Mesa's llvmpipe.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fumorant2/simulator/fluid_step.h"
#include "spanprof/spanprof.h"
#include "default_project_sim.h"
#include "gl_bench_context.h"

namespace {

namespace fs = fumorant_simulator;

// Bytes per grid voxel (velocity and voxel data RGBA16F, scalars R16F, masks 8-bit) that
// a pass reads plus writes, by the start of its block name. Solver blocks scale with their
// level's size and iteration count; "Level a -> b" blocks with the finer level's size.
// Face passes ("per_face") count bytes per voxel of the six faces of their level's grid.
struct Pass_Cost {
    const char* prefix;
    double bytes_per_voxel;
    bool per_face = false;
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
    {"Mask Collider Workgroups", (1 + 1 + 1.0 / 8) / 512},
    {"Clear Workgroup Collision Mask", 2.0 / 512},
    {"Prepare Collision Boundaries", 1 + 1 + 8 + 8, true},
    {"Sim: Velocity Reduction", 8 + 1},
    {"Sim: Calculate Large Vorticity", (8 + 8) / 8.0},
    {"Sim: Calculate Vorticity", 8 + 8},
    {"Sim: Vorticity Confinement", 8 + 8 + 8 + 8 + 2 + 8},
    {"Sim: Diffusion Pass", 8 + 8},
};

const Pass_Cost* cost_of(const std::string& name) {
    for (const Pass_Cost& cost : pass_costs)
        if (name.starts_with(cost.prefix)) return &cost;
    return nullptr;
}

double pass_bytes(const std::string& name, double voxels) {
    const Pass_Cost* cost = cost_of(name);
    if (cost == nullptr) return 0;
    int level = 0, iterations = 1;
    if (cost->per_face) {
        std::sscanf(name.c_str() + std::strlen(cost->prefix), "%d", &level);
        const double side = std::cbrt(voxels) / double(1 << level);
        return cost->bytes_per_voxel * 6 * side * side;
    }
    const size_t at = name.find("Level ");
    if (at != std::string::npos) std::sscanf(name.c_str() + at, "Level %d x%d", &level, &iterations);
    return cost->bytes_per_voxel * voxels / double(1 << (3 * level)) * iterations;
}

double memcpy_bandwidth() {
    std::vector<char> a(size_t(256) << 20, 1), b(a.size());
    std::memcpy(b.data(), a.data(), a.size());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i) std::memcpy(i % 2 ? a.data() : b.data(), i % 2 ? b.data() : a.data(), a.size());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return 4 * 2 * double(a.size()) / seconds;  // each copy reads and writes the buffer
}

// One row of the pass table: a block with no GPU block inside it, summed over the
// profiled steps.
struct Pass {
    double seconds = 0;
    double wall_seconds = 0;
    double bytes = 0;
    int64_t calls = 0;
};

void add_leaves(const spanprof::Profile_Node* node, double voxels, std::map<std::string, Pass>& passes) {
    bool has_children = false;
    for (const spanprof::Profile_Node* c = node->first_child; c != nullptr; c = c->next_sibling) {
        has_children = true;
        add_leaves(c, voxels, passes);
    }
    if (has_children || node->kind != spanprof::Node_Kind::GPU || node->gpu_begin == nullptr ||
        node->gpu_end == nullptr)
        return;
    const std::string name(node->event.name());
    Pass& pass = passes[name];
    pass.seconds += double(spanprof::gl_queries.result(node->gpu_end->query) -
                           spanprof::gl_queries.result(node->gpu_begin->query)) * 1e-9;
    pass.wall_seconds += double(node->end - node->begin) * 1e-9;
    pass.bytes += pass_bytes(name, voxels);
    pass.calls += 1;
}

// The passes of `steps` steps, by name, from the profiler's GPU blocks.
std::map<std::string, Pass> profile_steps(fs::Context& ctx, int steps, double voxels) {
    spanprof::Profiler& p = spanprof::global();
    spanprof::init_global_state(p, spanprof::RECORDING);
    std::map<std::string, Pass> passes;
    for (int i = 0; i < steps; ++i) {
        spanprof::fold_frame(p);
        fs::do_step(ctx);
        glFinish();
        spanprof::push_event(p, spanprof::Event_Kind::Frame_Marker, "");
        spanprof::fold_frame(p);
        for (const spanprof::Root* r = p.frames[size_t(p.latest)].roots; r != nullptr; r = r->next)
            add_leaves(&r->top, voxels, passes);
    }
    spanprof::fini_global_state(p);
    return passes;
}

void print_pass_table(int64_t n, const std::map<std::string, Pass>& passes, int steps) {
    std::vector<std::pair<std::string, Pass>> rows(passes.begin(), passes.end());
    std::ranges::sort(rows,
                      [](const auto& a, const auto& b) { return a.second.wall_seconds > b.second.wall_seconds; });
    double gpu = 0, wall = 0;
    for (const auto& [name, pass] : rows) gpu += pass.seconds, wall += pass.wall_seconds;
    std::printf("\nPasses of one %lld^3 step: GPU time (sum %.1f ms), wall time (sum %.1f ms) and its share, "
                "counted bytes\n",
                static_cast<long long>(n), gpu * 1e3 / steps, wall * 1e3 / steps);
    for (const auto& [name, pass] : rows)
        std::printf("  %-52s %8.2f ms %8.2f ms %5.1f %% %8.2f MB%s\n", name.c_str(), pass.seconds * 1e3 / steps,
                    pass.wall_seconds * 1e3 / steps, 100 * pass.wall_seconds / wall, pass.bytes / steps / 1e6,
                    cost_of(name) == nullptr ? "  (not counted)" : "");
    std::fflush(stdout);
}

constexpr int profiled_steps = 4;

void BM_FluidStep(benchmark::State& state) {
    if (!make_gl_bench_context()) return state.SkipWithError("no OpenGL 4.5 context");
    const int64_t n = state.range(0);
    Default_Project_Sim sim(n, 50);
    if (!sim.ok) return state.SkipWithError("the default project did not start");
    const double voxels = double(n) * double(n) * double(n);

    const std::map<std::string, Pass> passes = profile_steps(sim.ctx, profiled_steps, voxels);
    double bytes = 0;
    for (const auto& [name, pass] : passes) bytes += pass.bytes / profiled_steps;
    static std::vector<int64_t> printed;
    if (std::ranges::find(printed, n) == printed.end()) {
        printed.push_back(n);
        print_pass_table(n, passes, profiled_steps);
    }

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        fs::do_step(sim.ctx);
        glFinish();
    }
    const double step_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    const double memcpy = memcpy_bandwidth();
    state.counters["bytes_per_step"] = bytes;
    state.counters["bytes_per_second"] = benchmark::Counter(bytes, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["memcpy_bytes_per_second"] = memcpy;
    state.counters["bound_ratio"] = step_seconds / (bytes / memcpy);
}
BENCHMARK(BM_FluidStep)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
