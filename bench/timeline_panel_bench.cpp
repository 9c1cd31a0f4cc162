// One frame of the timeline panel over 300 nodes of which 50 occupy time (25 Render
// nodes and 25 Import nodes, each with a range to build and to write back), against the
// same frame over 300 nodes of which none does ("ratio" is the time of a frame over the
// anchor's). On the "null" renderer back end with the built-in font; no window.

#include <benchmark/benchmark.h>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/node_emitter.h"
#include "node_types_graph.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/simulator/model_records.h"
#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/timeline_panel.h"
#include "graph/graph.h"
#include "tessel_bench_ui.h"

namespace {

using tessel_bench::time_frames;
using tessel_bench::Ui;

double anchor = 0;

fumorant_simulator::Asset animation_asset() {
    fumorant_simulator::Asset asset;
    asset.animations.push_back({.name = "take", .frame_rate = 30, .frame_count = 120, .duration = 4});
    return asset;
}
fumorant_simulator::Asset asset = animation_asset();

struct Timeline_Scene : Node_Types_Graph {
    fumorant2::App_Settings settings;
    fumorant2::Ui_Project project;
    fumorant2::Main_Ui ui;

    explicit Timeline_Scene(bool ranged) {
        for (int i = 0; i < 250; ++i) add<nodes::Node_Emitter>();
        for (int i = 0; i < 25; ++i) {
            if (ranged) {
                auto* render = add<nodes::Node_Render>();
                render->first_frame = i * 4, render->unbounded_num_frames = 100;
                add<nodes::Node_Import>()->frame_offset = i * 2;
            } else {
                add<nodes::Node_Emitter>();
                add<nodes::Node_Emitter>();
            }
        }
        project.graph = ctx;
        ui.project = &project;
        ui.settings = &settings;
        ui.hooks.node_asset = [](fumorant2::Main_Ui*, const graph::Node*) { return &asset; };
    }
};

void run(benchmark::State& state, bool ranged) {
    Timeline_Scene scene(ranged);
    Ui ui;
    if (!ui.ok) return state.SkipWithError("the built-in font did not load");
    auto frame = [&](tessel::Context* c) { fumorant2::ui_timeline(c, &scene.ui, nullptr); };
    time_frames(state, ui, frame, &anchor, !ranged);
}

void BM_timeline_300_nodes_none_ranged(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_timeline_300_nodes_none_ranged)->Unit(benchmark::kMicrosecond);

void BM_timeline_300_nodes_50_ranged(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_timeline_300_nodes_50_ranged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
