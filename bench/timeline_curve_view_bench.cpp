// The timeline's curve view against its anchor in the same run ("ratio" is the time of a
// frame over the anchor's): 20 visible lanes of 1,000 keys each, a quarter second apart,
// against the same lanes with 2 keys each. The anchor's two keys lie 10 s apart, past the
// view's right edge (about 6.8 s at the default zoom), so both draw their curves inside
// their keys across the whole width, where every sample evaluates a segment: the curves
// are sampled across the width whatever the number of keys. The last case looks at the end
// of the long lanes, 240 s in, where a search from the first key would cost the most.
// Target: within 2 times. On the "null" renderer back end with the built-in font; no window.

#include <benchmark/benchmark.h>

#include "automated_emitters.h"
#include "tessel/ids.h"
#include "tessel/state.h"
#include "tessel/graph/timeline/timeline_view.h"
#include "tessel_bench_ui.h"

namespace {

using tessel_bench::time_frames;
using tessel_bench::Ui;

double anchor = 0;

void run(benchmark::State& state, int64_t keys_per_lane, double seconds_apart, double view_start, bool is_anchor) {
    Automated_Emitters g(4, keys_per_lane, true, seconds_apart);
    Ui ui;
    if (!ui.ok) return state.SkipWithError("the built-in font did not load");
    auto frame = [&](tessel::Context* c) {
        auto* timeline = tessel::get_state_object_by_id<tessel_graph_timeline::Timeline_State>(
            c, tessel::get_id(c, "#timeline_ctx"));
        timeline->curve_editor_mode = true;
        if (view_start > 0) timeline->scroll_x = view_start * tessel_graph_timeline::pixels_per_second(c, timeline);
        tessel_graph_timeline::timeline(c, &g.host);
    };
    state.counters["keys_per_lane"] = double(keys_per_lane);
    time_frames(state, ui, frame, &anchor, is_anchor);
}

void BM_curve_view_two_keys_per_lane(benchmark::State& state) { run(state, 2, 10, 0, true); }
BENCHMARK(BM_curve_view_two_keys_per_lane)->Unit(benchmark::kMicrosecond);

void BM_curve_view_thousand_keys_per_lane(benchmark::State& state) { run(state, 1000, 0.25, 0, false); }
BENCHMARK(BM_curve_view_thousand_keys_per_lane)->Unit(benchmark::kMicrosecond);

void BM_curve_view_thousand_keys_per_lane_at_their_end(benchmark::State& state) {
    run(state, 1000, 0.25, 240, false);
}
BENCHMARK(BM_curve_view_thousand_keys_per_lane_at_their_end)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
