// The timeline panel's frame against its anchor in the same run ("ratio" is the time of a
// frame over the anchor's): 100 Emitter nodes, each with 5 automated number parameters of
// 40 keys each, against the same rows with one key per lane. Target: within 3 times.
// On the "null" renderer back end with the built-in font; no window.

#include <benchmark/benchmark.h>

#include "automated_emitters.h"
#include "tessel_bench_ui.h"

namespace {

using tessel_bench::time_frames;
using tessel_bench::Ui;

double anchor = 0;

void run(benchmark::State& state, int64_t keys_per_lane, bool is_anchor) {
    Automated_Emitters g(100, keys_per_lane, false);
    Ui ui;
    if (!ui.ok) return state.SkipWithError("the built-in font did not load");
    auto frame = [&](tessel::Context* c) { tessel_graph_timeline::timeline(c, &g.host); };
    state.counters["keys_per_lane"] = double(keys_per_lane);
    time_frames(state, ui, frame, &anchor, is_anchor);
}

void BM_timeline_one_key_per_lane(benchmark::State& state) { run(state, 1, true); }
BENCHMARK(BM_timeline_one_key_per_lane)->Unit(benchmark::kMicrosecond);

void BM_timeline_forty_keys_per_lane(benchmark::State& state) { run(state, 40, false); }
BENCHMARK(BM_timeline_forty_keys_per_lane)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
