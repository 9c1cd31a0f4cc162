// The graph editor's whole-selection operations, each size beside its anchor in the same
// run ("ratio" is the time of one operation over the anchor's):
// - auto-arrange of 300 selected nodes against 30. Target: within 15 times.
// - copy and paste (the payload written, then read into the graph with new ids) of 300
//   nodes against 30. Target: within 12 times.
// The nodes form a chain in which every fifth node also feeds the node seven on, so the
// columns are deep and each holds a few nodes; boxes have fixed cached rectangles.

#include <benchmark/benchmark.h>

#include <chrono>

#include "graph/graph.h"
#include "graph/parameter_info.h"
#include "graph/registry.h"
#include "tessel/graph/graph/arrange.h"
#include "tessel/graph/graph/clipboard.h"
#include "tessel_bench_ui.h"

namespace {

struct Node_Bench : graph::Node {
    double amount = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Bench, amount)

double arrange_anchor = 0, paste_anchor = 0;

struct Selected_Graph {
    graph::Node_Info info;
    graph::Registry registry;
    graph::Context* ctx = nullptr;
    tessel_graph_graph::Graph_Editor_Config config;
    tessel_graph_graph::Graph_Editor_State state;

    explicit Selected_Graph(int nodes) {
        info.label = "Bench";
        info.parameters = {
            {.name = "amount", .label = "Amount", .default_value = graph::default_value(graph::kind_f64, {0})}};
        info.input_pins = {{.label = "In"}};
        info.output_pins = {{.label = "Out"}};
        graph::registry_add_node<Node_Bench>(registry, &info);
        ctx = graph::new_context(&registry);
        for (int i = 0; i < nodes; ++i) {
            graph::Node* node = graph::new_node(&registry, graph::type_id_of<Node_Bench>);
            node->pos = {double(i % 25) * 200, double(i / 25) * 120};
            graph::add_node_without_selecting(ctx, node);
        }
        auto link = [&](int from, int to) {
            if (to < nodes) graph::link_pin(ctx->nodes[from]->outputs[0], ctx->nodes[to]->inputs[0]);
        };
        for (int i = 0; i < nodes; ++i) link(i, i + 1);
        for (int i = 0; i < nodes; i += 5) link(i, i + 7);
        state.graph = ctx;
        state.config = &config;
        for (graph::Node* n : ctx->nodes) {
            state.rects_cache[n] = {0, 0, 160, 70};
            selection::select(&state.selection, graph::Entity_Ptr(n));
        }
    }
    ~Selected_Graph() {
        graph::delete_context(ctx, true);
        graph::registry_fini(registry);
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
