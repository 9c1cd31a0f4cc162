// The timeline panel's frame against its anchor in the same run ("ratio" is the time of a
// frame over the anchor's): 100 Emitter nodes, each with 5 automated number parameters of
// 40 keys each, against the same rows with one key per lane. Target: within 3 times.
// On the "null" renderer back end with the built-in font; no window.

#include <benchmark/benchmark.h>

#include <vector>

#include "fumorant2/nodes/node_emitter.h"
#include "graph/automation.h"
#include "graph/parameter.h"
#include "tessel/graph/timeline/timeline.h"
#include "node_types_graph.h"
#include "tessel_bench_ui.h"

namespace {

using tessel_bench::time_frames;
using tessel_bench::Ui;

double anchor = 0;

struct Timeline_Graph : Node_Types_Graph {
    bool time_playing = false;
    double time = 0;
    bool flag = false;
    std::array<double, 2> region{0, 2};
    tessel_graph_timeline::Timeline_Host host;

    explicit Timeline_Graph(int64_t keys_per_lane) {
        for (int n = 0; n < 100; ++n) {
            graph::Node* node = add<nodes::Node_Emitter>();
            int64_t automated = 0;
            for (int64_t id = 0; id < node->info->parameter_count && automated < 5; ++id) {
                const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
                if (!ref || graph::parameter_base_type(*ref->info) != &graph::kind_f64) continue;
                if (!graph::add_parameter_automation(node, id)) continue;
                curve::Key_Array& keys = node->parameter_automation.at(id).lanes[0].keys;
                for (int64_t k = 0; k < keys_per_lane; ++k) curve::add_key_to_array(keys, 0.25 * double(k), 0.5, false);
                ++automated;
            }
        }
        host.graph = ctx;
        host.playing = host.recording = host.loop = host.autokey = host.sync = &flag;
        host.follow_playhead = host.use_frame_units = host.snap_keys_to_frame = &flag;
        host.time = &time;
        host.loop_region = &region;
        host.frames_to_seconds = [](double frames, void*) { return frames / 60; };
        host.seconds_to_frames = [](double seconds, void*) { return seconds * 60; };
    }
};

void run(benchmark::State& state, int64_t keys_per_lane, bool is_anchor) {
    Timeline_Graph g(keys_per_lane);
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
