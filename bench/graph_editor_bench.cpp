// The node-graph editor's frame, each case beside its anchor in the same run ("ratio" is
// the time of a frame over the anchor's):
// - a graph of 500 nodes and 600 links against one of 50 nodes and 60 links, most of the
//   large one outside the canvas. Target: within 12 times.
// - the 50-node graph zoomed to 0.5 and to 2 (the style's fonts swapped for their zoomed
//   sizes and back every frame) against the same graph unzoomed. Target: within 1.5 times.
//   Without the grid: its dots grow four times in number at half the zoom by design, so
//   with it the case would measure the canvas's area in dots, not the zoom.
// - the link pass (curves drawn and hit-tested against the pointer over the canvas) with
//   2,000 links against 200. Target: within 12 times.
// On the "null" renderer back end with the built-in font; no window.

#include <benchmark/benchmark.h>

#include "bench_node_graph.h"
#include "tessel/graph/graph/graph_editor.h"
#include "tessel_bench_ui.h"

namespace {

using tessel_bench::time_frames;
using tessel_bench::Ui;

double size_anchor = 0, zoom_anchor = 0, link_anchor = 0;

void run(benchmark::State& state, Bench_Graph& g, double zoom, tessel_graph_graph::Grid_Type grid, double* anchor,
         bool is_anchor, std::array<int32_t, 2> mouse = {-10, -10}) {
    Ui ui;
    if (!ui.ok) return state.SkipWithError("the built-in font did not load");
    ui.ctx->io.mouse_pos = mouse;
    tessel_graph_graph::Ui_Node_Registry registry;
    auto editor = [&](tessel::Context* c) {
        tessel::queue_rect(c, ui.window->rect);
        tessel_graph_graph::Graph_Editor_Config config;
        config.grid = &grid;
        config.registry = &registry;
        tessel_graph_graph::graph(c, g.ctx, &config, "", false);
    };
    ui.frame(editor);
    const uint64_t scope = tessel::hash_u64(tessel::FNV_OFFSET_BASIS, g.ctx->id);
    const tessel::Basic stored = tessel::get_state(ui.ctx.get(), tessel::hash_label(scope, "#graph_ctx"), {});
    static_cast<tessel_graph_graph::Graph_Editor_State*>(std::get<void*>(stored))->zoom = zoom;
    state.counters["links"] = double(g.link_count());
    time_frames(state, ui, editor, anchor, is_anchor);
}

void BM_graph_editor_nodes(benchmark::State& state) {
    Bench_Graph g(int(state.range(0)));
    run(state, g, 1.0, tessel_graph_graph::Grid_Type::Dot, &size_anchor, state.range(0) == 50);
}
BENCHMARK(BM_graph_editor_nodes)->ArgName("nodes")->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_graph_editor_zoom(benchmark::State& state) {
    Bench_Graph g(50);
    const double zoom = double(state.range(0)) / 100;
    run(state, g, zoom, tessel_graph_graph::Grid_Type::None, &zoom_anchor, state.range(0) == 100);
}
BENCHMARK(BM_graph_editor_zoom)->ArgName("zoom_percent")->Arg(100)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// Links from the count: n nodes make n + n / 5 links (rounded up).
void BM_graph_editor_links(benchmark::State& state) {
    const int links = int(state.range(0));
    Bench_Graph g(links * 5 / 6 + 1);
    run(state, g, 1.0, tessel_graph_graph::Grid_Type::None, &link_anchor, links == 200, {640, 360});
}
BENCHMARK(BM_graph_editor_links)->ArgName("links")->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
