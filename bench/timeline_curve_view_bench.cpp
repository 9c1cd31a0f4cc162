// The timeline's curve view against its anchor in the same run ("ratio" is the time of a
// frame over the anchor's): 20 visible lanes of 1,000 keys each (a quarter second apart)
// against the same lanes with 2 keys each. The curves are sampled across the view's width
// whatever the number of keys. Target: within 2 times. On the "null" renderer back end
// with the built-in font; no window.

#include <benchmark/benchmark.h>

#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/registry.h"
#include "graph/automation.h"
#include "graph/graph.h"
#include "graph/parameter.h"
#include "tessel/graph/timeline/timeline.h"
#include "tessel/ids.h"
#include "tessel/state.h"
#include "tessel_bench_ui.h"

namespace {

using tessel_bench::time_frames;
using tessel_bench::Ui;

double anchor = 0;

struct Curve_Graph {
    graph::Registry registry;
    graph::Context* ctx = nullptr;
    bool flag = false;
    double time = 0;
    std::array<double, 2> region{0, 2};
    tessel_graph_timeline::Timeline_Host host;

    explicit Curve_Graph(int64_t keys_per_lane) {
        static const bool described = [] {
            nodes::init_node_type_globals();
            return true;
        }();
        (void)described;
        nodes::register_all_node_types(registry);
        ctx = graph::new_context(&registry);
        for (int n = 0; n < 4; ++n) {
            graph::Node* node = graph::new_node(&registry, graph::type_id_of<nodes::Node_Emitter>);
            graph::add_node_without_selecting(ctx, node);
            int64_t automated = 0;
            for (int64_t id = 0; id < node->info->parameter_count && automated < 5; ++id) {
                const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
                if (!ref || graph::parameter_base_type(*ref->info) != &graph::kind_f64) continue;
                if (!graph::add_parameter_automation(node, id)) continue;
                graph::Lane& lane = node->parameter_automation.at(id).lanes[0];
                lane.visible = true;
                for (int64_t k = 0; k < keys_per_lane; ++k)
                    curve::add_key_to_array(lane.keys, 0.25 * double(k), double(k % 7) / 7, false);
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
    ~Curve_Graph() {
        graph::delete_context(ctx, true);
        graph::registry_fini(registry);
    }
};

void run(benchmark::State& state, int64_t keys_per_lane, bool is_anchor) {
    Curve_Graph g(keys_per_lane);
    Ui ui;
    if (!ui.ok) return state.SkipWithError("the built-in font did not load");
    auto frame = [&](tessel::Context* c) {
        auto* timeline = tessel::get_state_object_by_id<tessel_graph_timeline::Timeline_State>(
            c, tessel::get_id(c, "#timeline_ctx"));
        timeline->curve_editor_mode = true;
        tessel_graph_timeline::timeline(c, &g.host);
    };
    state.counters["keys_per_lane"] = double(keys_per_lane);
    time_frames(state, ui, frame, &anchor, is_anchor);
}

void BM_curve_view_two_keys_per_lane(benchmark::State& state) { run(state, 2, true); }
BENCHMARK(BM_curve_view_two_keys_per_lane)->Unit(benchmark::kMicrosecond);

void BM_curve_view_thousand_keys_per_lane(benchmark::State& state) { run(state, 1000, false); }
BENCHMARK(BM_curve_view_thousand_keys_per_lane)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
