// The cost of the inspector's four voxel histograms: one UI frame after a fluid step of the
// built-in default project at 64^3, with the four charts (density, temperature, fuel and
// flames) counted and drawn, against the same frame without them, both measured in this
// run. "ratio" is the frame with the histograms over the one without. Runs on a hidden SDL
// window; under Xvfb that is Mesa's llvmpipe.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>

#include "default_project_sim.h"
#include "fumorant2/ui/histogram.h"
#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/tests/texture_backend.h"
#include "gl_bench_context.h"
#include "tessel_bench_ui.h"

namespace {

namespace fs = fumorant_simulator;

double frame_seconds(tessel_bench::Ui& ui, fumorant2::Main_Ui& main_ui, bool histograms) {
    const auto start = std::chrono::steady_clock::now();
    fs::do_step(*main_ui.simulator);
    ui.frame([&](tessel::Context* ctx) {
        if (!histograms) return;
        // As the four rows of one Export: VDB tab: one count serves all four charts.
        for (int32_t channel = 0; channel < fumorant2::HISTOGRAM_CHANNELS; ++channel)
            fumorant2::ui_histogram(ctx, &main_ui, channel, {0, 1});
    });
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FrameWithFourHistograms(benchmark::State& state) {
    if (!make_gl_bench_context()) {
        state.SkipWithError("no GL context");
        return;
    }
    Default_Project_Sim sim(64, 20);
    tessel_bench::Ui ui;
    if (!sim.ok || !ui.ok) {
        state.SkipWithError("the default project or the UI does not start");
        return;
    }
    fumorant2::testing::Texture_Backend_Scope backend(ui.ctx.get(), true);
    fumorant2::Main_Ui main_ui;
    main_ui.simulator = &sim.ctx;
    double with = 0, without = 0;
    for (auto _ : state) {
        state.PauseTiming();
        without += frame_seconds(ui, main_ui, false);  // the anchor, interleaved
        state.ResumeTiming();
        with += frame_seconds(ui, main_ui, true);
    }
    state.counters["ratio"] = without > 0 ? with / without : 0;
}
BENCHMARK(BM_FrameWithFourHistograms)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
