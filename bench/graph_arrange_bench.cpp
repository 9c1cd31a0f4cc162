// The graph editor's whole-selection operations, each size beside its anchor in the same
// run ("ratio" is the time of one operation over the anchor's):
// - auto-arrange of 300 selected nodes against 30. Target: within 15 times.
// - copy and paste (the payload written, then read into the graph with new ids) of 300
//   nodes against 30. Target: within 12 times.
// The nodes form a chain in which every fifth node also feeds the node seven on, so the
// columns are deep and each holds a few nodes; boxes have fixed cached rectangles.

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_node_graph.h"
#include "tessel/graph/graph/arrange.h"
#include "tessel/graph/graph/clipboard.h"
#include "tessel_bench_ui.h"

namespace {

double arrange_anchor = 0, paste_anchor = 0;

// Every node selected, each with a box of a fixed size in the rectangle cache.
struct Selected_Graph : Bench_Graph {
    tessel_graph_graph::Graph_Editor_Config config;
    tessel_graph_graph::Graph_Editor_State state;

    explicit Selected_Graph(int nodes) : Bench_Graph(nodes, false) {
        state.graph = ctx;
        state.config = &config;
        for (graph::Node* n : ctx->nodes) {
            state.rects_cache[n] = {0, 0, 160, 70};
            selection::select(&state.selection, graph::Entity_Ptr(n));
        }
    }
};

template <typename Operation>
void time_operation(benchmark::State& state, Operation operation, double* anchor, bool is_anchor) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) operation();
    const double per_operation =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    state.counters["us_per_operation"] = per_operation * 1e6;
    if (is_anchor) *anchor = per_operation;
    if (*anchor > 0) state.counters["ratio"] = per_operation / *anchor;
}

void BM_auto_arrange(benchmark::State& state) {
    tessel_bench::Ui ui;
    if (!ui.ok) return state.SkipWithError("the built-in font did not load");
    Selected_Graph g(int(state.range(0)));
    time_operation(
        state, [&] { tessel_graph_graph::auto_arrange(ui.ctx.get(), &g.state); }, &arrange_anchor,
        state.range(0) == 30);
}
BENCHMARK(BM_auto_arrange)->ArgName("nodes")->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

// Each round pastes into a graph of its own, so that the pasted graph does not grow.
void BM_copy_paste(benchmark::State& state) {
    Selected_Graph g(int(state.range(0)));
    time_operation(
        state,
        [&] {
            const serialize::Bytes payload = tessel_graph_graph::copied_items_payload(g.registry, g.ctx->nodes, {}, {});
            graph::Context* target = graph::new_context(&g.registry);
            const tessel_graph_graph::Pasted_Items pasted =
                tessel_graph_graph::paste_payload(target, payload.span(), {100, 100});
            benchmark::DoNotOptimize(pasted.nodes.data());
            graph::delete_context(target, true);
        },
        &paste_anchor, state.range(0) == 30);
}
BENCHMARK(BM_copy_paste)->ArgName("nodes")->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
