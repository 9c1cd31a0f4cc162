// The cost of the debug window's "Stats" section: one frame of the built-in default project
// at 64^3 (a fluid step) with the volume statistics reduced and read back, as the open
// section does every frame, against the same frame with the section closed, both measured
// in this run. "ratio" is the open frame's time over the closed one's. Runs on a hidden
// SDL window; under Xvfb that is Mesa's llvmpipe.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>

#include "default_project_sim.h"
#include "fumorant2/ui/debug_stats.h"
#include "gl_bench_context.h"

namespace {

namespace fs = fumorant_simulator;

double frame_seconds(fs::Context& ctx, bool stats_open) {
    const auto start = std::chrono::steady_clock::now();
    fs::do_step(ctx);
    if (stats_open) {
        fumorant2::dispatch_volume_statistics(ctx);
        benchmark::DoNotOptimize(fumorant2::read_volume_statistics(ctx));
    }
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_StatsOpenFrame(benchmark::State& state) {
    if (!make_gl_bench_context()) {
        state.SkipWithError("no GL context");
        return;
    }
    Default_Project_Sim sim(64, 20);
    if (!sim.ok) {
        state.SkipWithError("the default project does not start");
        return;
    }
    double open = 0, closed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        closed += frame_seconds(sim.ctx, false);  // the anchor, interleaved
        state.ResumeTiming();
        open += frame_seconds(sim.ctx, true);
    }
    state.counters["ratio"] = closed > 0 ? open / closed : 0;
}
BENCHMARK(BM_StatsOpenFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
