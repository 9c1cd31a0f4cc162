// The editor's link rules over a deep graph, against their anchor in the same run ("ratio"
// is the time of one round of checks over the anchor's):
// - 20 stacked diamonds (61 nodes, every node reached along two paths from the one above
//   it) against a chain of as many nodes. Each round asks for a link from the top into a
//   node off the graph and from that node into the top, so that both reachability walks
//   cover the whole graph and find nothing. Target: within 3 times.

#include <benchmark/benchmark.h>

#include <chrono>

#include "graph/graph.h"
#include "graph/parameter_info.h"
#include "graph/registry.h"
#include "tessel/graph/graph/link_rules.h"

namespace {

struct Node_Bench : graph::Node {
    double amount = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Bench, amount)

double chain_anchor = 0;

struct Deep_Graph {
    graph::Node_Info info;
    graph::Registry registry;
    graph::Context* ctx = nullptr;
    graph::Node *top = nullptr, *lone = nullptr;

    graph::Node* add() {
        graph::Node* node = graph::new_node(&registry, graph::type_id_of<Node_Bench>);
        graph::add_node_without_selecting(ctx, node);
        return node;
    }
    static void link(graph::Node* from, graph::Node* to) { graph::link_pin(from->outputs[0], to->inputs[0]); }

    Deep_Graph(int diamonds, bool as_chain) {
        info.label = "Bench";
        info.parameters = {{.name = "amount", .default_value = graph::default_value(graph::kind_f64, {0})}};
        info.input_pins = {{.label = "In"}};
        info.output_pins = {{.label = "Out"}};
        graph::registry_add_node<Node_Bench>(registry, &info);
        ctx = graph::new_context(&registry);
        top = add();
        graph::Node* last = top;
        for (int i = 0; i < diamonds; ++i) {
            graph::Node *left = add(), *right = add(), *join = add();
            if (as_chain) {
                link(last, left);
                link(left, right);
                link(right, join);
            } else {
                link(last, left);
                link(last, right);
                link(left, join);
                link(right, join);
            }
            last = join;
        }
        lone = add();
    }
    ~Deep_Graph() {
        graph::delete_context(ctx, true);
        graph::registry_fini(registry);
    }
};

void BM_validate_link_deep(benchmark::State& state) {
    const bool diamonds = state.range(0) == 1;
    Deep_Graph g(20, !diamonds);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessel_graph_graph::validate_link(&g.registry, g.top->outputs[0], g.lone->inputs[0], false));
        benchmark::DoNotOptimize(tessel_graph_graph::validate_link(&g.registry, g.lone->outputs[0], g.top->inputs[0], false));
    }
    const double per_round =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    if (!diamonds) chain_anchor = per_round;
    state.counters["us_per_round"] = per_round * 1e6;
    if (chain_anchor > 0) state.counters["ratio"] = per_round / chain_anchor;
}
BENCHMARK(BM_validate_link_deep)->ArgName("diamonds")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
