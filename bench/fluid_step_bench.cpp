// One whole fluid step (advection with injection, diffusion, vorticity, collision
// preparation, projection) of the built-in default project's emitter at 64^3 and 128^3,
// after 50 warm-up steps, timed with glFinish. A table of the passes is printed once per
// size, sorted by wall time: GPU time from GL timestamps, wall time and its share of the
// passes' sum, the texture bytes read and written, the storage-buffer bytes, and the
// dispatches and draws. The wall time is the block's own CPU span: llvmpipe runs a compute
// dispatch before the call returns, so there it is the pass's cost, while its timestamps
// often land on the wrong block. The bytes are counted from what each pass binds
// (gl_traffic.h), in steps of their own, since the counting's GL queries would land in the
// passes' CPU spans. They are what the passes bind: a pass that touches part of a texture
// or buffer (a face of the grid, the live part of the particle pool) counts all of it. A
// block with blocks inside it has no time of its own (they have it) but shows the work it
// does outside them.
//
// Counters: "bytes_per_step" is that traffic (textures and buffers), "buffer_bytes_per_step"
// its storage-buffer part (the particle pool is large), "memcpy_bytes_per_second" the host
// copy bandwidth measured in the same run, "memcpy_bound_ms" the time memcpy would take to
// move a step's bytes and "bound_ratio" the step time over it. Runs on a hidden SDL window;
// under Xvfb that is Mesa's llvmpipe.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fumorant2/simulator/fluid_step.h"
#include "spanprof/spanprof.h"
#include "default_project_sim.h"
#include "gl_bench_context.h"
#include "gl_traffic.h"

namespace {

namespace fs = fumorant_simulator;

double memcpy_bandwidth() {
    std::vector<char> a(size_t(256) << 20, 1), b(a.size());
    std::memcpy(b.data(), a.data(), a.size());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i) std::memcpy(i % 2 ? a.data() : b.data(), i % 2 ? b.data() : a.data(), a.size());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return 4 * 2 * double(a.size()) / seconds;  // each copy reads and writes the buffer
}

// One row of the pass table, summed over the profiled steps: the times of a block with no
// GPU block inside it, and the work done while it was the innermost one.
struct Pass {
    double seconds = 0;
    double wall_seconds = 0;
    gl_traffic::Work work;
};

bool has_gpu_block_inside(const spanprof::Profile_Node* node) {
    for (const spanprof::Profile_Node* c = node->first_child; c != nullptr; c = c->next_sibling)
        if (c->kind == spanprof::Node_Kind::GPU || has_gpu_block_inside(c)) return true;
    return false;
}

void add_leaves(const spanprof::Profile_Node* node, std::map<std::string, Pass>& passes) {
    for (const spanprof::Profile_Node* c = node->first_child; c != nullptr; c = c->next_sibling)
        add_leaves(c, passes);
    if (node->kind != spanprof::Node_Kind::GPU || node->gpu_begin == nullptr || node->gpu_end == nullptr ||
        has_gpu_block_inside(node))
        return;
    Pass& pass = passes[std::string(node->event.name())];
    pass.seconds += double(spanprof::gl_queries.result(node->gpu_end->query) -
                           spanprof::gl_queries.result(node->gpu_begin->query)) * 1e-9;
    pass.wall_seconds += double(node->end - node->begin) * 1e-9;
}

// The times of `steps` steps' passes, by name, from the profiler's GPU blocks.
void time_steps(fs::Context& ctx, int steps, std::map<std::string, Pass>& passes) {
    spanprof::Profiler& p = spanprof::global();
    spanprof::init_global_state(p, spanprof::RECORDING);
    for (int i = 0; i < steps; ++i) {
        spanprof::fold_frame(p);
        fs::do_step(ctx);
        glFinish();
        spanprof::push_event(p, spanprof::Event_Kind::Frame_Marker, "");
        spanprof::fold_frame(p);
        for (const spanprof::Root* r = p.frames[size_t(p.latest)].roots; r != nullptr; r = r->next)
            add_leaves(&r->top, passes);
    }
    spanprof::fini_global_state(p);
}

// The work of `steps` steps, by the pass whose GPU block (a GL debug group) was innermost.
void count_steps(fs::Context& ctx, int steps, std::map<std::string, Pass>& passes) {
    spanprof::Profiler& p = spanprof::global();
    spanprof::init_global_state(p, spanprof::GL_DEBUG_GROUPS);
    gl_traffic::Work_By_Group groups;
    {
        gl_traffic::Counting counting(groups);
        for (int i = 0; i < steps; ++i) fs::do_step(ctx);
        glFinish();
    }
    spanprof::fini_global_state(p);
    for (const auto& [name, work] : groups) passes[name.empty() ? "(outside every pass)" : name].work = work;
}

double total_bytes(const gl_traffic::Work& work) { return work.read_bytes + work.written_bytes + work.buffer_bytes; }

void add_work(gl_traffic::Work& sum, const gl_traffic::Work& work) {
    sum.read_bytes += work.read_bytes;
    sum.written_bytes += work.written_bytes;
    sum.buffer_bytes += work.buffer_bytes;
    sum.calls += work.calls;
}

void print_row(const char* name, const Pass& pass, double wall, int steps) {
    constexpr double mib = 1 << 20;
    std::printf("  %-52s %8.2f %8.2f %6.1f %9.2f %9.2f %9.2f %6.1f\n", name, pass.seconds * 1e3 / steps,
                pass.wall_seconds * 1e3 / steps, 100 * pass.wall_seconds / wall, pass.work.read_bytes / mib / steps,
                pass.work.written_bytes / mib / steps, pass.work.buffer_bytes / mib / steps,
                double(pass.work.calls) / steps);
}

void print_pass_table(int64_t n, const std::map<std::string, Pass>& passes, int steps) {
    std::vector<std::pair<std::string, Pass>> rows(passes.begin(), passes.end());
    std::ranges::sort(rows,
                      [](const auto& a, const auto& b) { return a.second.wall_seconds > b.second.wall_seconds; });
    Pass total;
    for (const auto& [name, pass] : rows) {
        total.seconds += pass.seconds;
        total.wall_seconds += pass.wall_seconds;
        add_work(total.work, pass.work);
    }
    std::printf("\nPasses of one %lld^3 step (mean of %d), by wall time; MiB of texture texels read and written "
                "and of storage buffers bound\n",
                static_cast<long long>(n), steps);
    std::printf("  %-52s %8s %8s %6s %9s %9s %9s %6s\n", "pass", "GPU ms", "wall ms", "share%", "read MiB",
                "write MiB", "buf MiB", "calls");
    for (const auto& [name, pass] : rows) print_row(name.c_str(), pass, total.wall_seconds, steps);
    print_row("total", total, total.wall_seconds, steps);
    std::fflush(stdout);
}

constexpr int profiled_steps = 4;

void BM_FluidStep(benchmark::State& state) {
    if (!make_gl_bench_context()) return state.SkipWithError("no OpenGL 4.5 context");
    static const bool counter_checked = gl_traffic::self_check();
    if (!counter_checked) return state.SkipWithError("the traffic counter counts wrong");
    const int64_t n = state.range(0);
    Default_Project_Sim sim(n, 50);
    if (!sim.ok) return state.SkipWithError("the default project did not start");

    std::map<std::string, Pass> passes;
    time_steps(sim.ctx, profiled_steps, passes);
    count_steps(sim.ctx, profiled_steps, passes);
    gl_traffic::Work work;
    for (const auto& [name, pass] : passes) add_work(work, pass.work);
    const double bytes = total_bytes(work) / profiled_steps;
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
    state.counters["ms_per_step"] = step_seconds * 1e3;
    state.counters["bytes_per_step"] = bytes;
    state.counters["buffer_bytes_per_step"] = work.buffer_bytes / profiled_steps;
    state.counters["bytes_per_second"] = benchmark::Counter(bytes, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["memcpy_bytes_per_second"] = memcpy;
    state.counters["memcpy_bound_ms"] = bytes / memcpy * 1e3;
    state.counters["bound_ratio"] = step_seconds / (bytes / memcpy);
}
BENCHMARK(BM_FluidStep)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
