// find_connected_node upstream through 20 stacked diamonds (each node feeds two, which
// both feed the next: a million paths from the bottom to the top) beside a chain of as
// many nodes, in the same run. Neither graph holds the target, so each search walks all
// it can reach.

#include <benchmark/benchmark.h>

#include "fumorant2/nodes/node_traversal.h"
#include "graph/registry.h"

namespace {

struct Node_Part : graph::Node {
    double level = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Part, level)

constexpr int DIAMONDS = 20;
constexpr int NODES = 3 * DIAMONDS + 1;
constexpr graph::Type_Id absent_type = graph::type_id_from_name("Node_Simulation");

struct Bench_Graph {
    graph::Node_Info info;
    graph::Registry registry;
    graph::Context* ctx = nullptr;

    Bench_Graph() {
        info.label = "Part";
        info.parameters = {{.name = "level", .default_value = graph::default_value(graph::kind_f64, {0})}};
        info.input_pins = {{.label = "In"}};
        info.output_pins = {{.label = "Out"}};
        graph::registry_add_node<Node_Part>(registry, &info);
        ctx = graph::new_context(&registry);
    }
    ~Bench_Graph() {
        graph::delete_context(ctx, true);
        graph::registry_fini(registry);
    }
    graph::Node* add() {
        graph::Node* node = graph::new_node(&registry, graph::type_id_of<Node_Part>);
        graph::add_node_without_selecting(ctx, node);
        return node;
    }
};

void link(graph::Node* from, graph::Node* to) { graph::link_pin(from->outputs[0], to->inputs[0]); }

// Returns the node to search from.
graph::Node* build_diamonds(Bench_Graph& g) {
    graph::Node* top = g.add();
    for (int i = 0; i < DIAMONDS; ++i) {
        graph::Node *left = g.add(), *right = g.add(), *bottom = g.add();
        link(top, left);
        link(top, right);
        link(left, bottom);
        link(right, bottom);
        top = bottom;
    }
    return top;
}

graph::Node* build_chain(Bench_Graph& g) {
    graph::Node* last = g.add();
    for (int i = 1; i < NODES; ++i) {
        graph::Node* next = g.add();
        link(last, next);
        last = next;
    }
    return last;
}

void search(benchmark::State& state, graph::Node* (*build)(Bench_Graph&)) {
    Bench_Graph g;
    graph::Node* start = build(g);
    for (auto _ : state)
        benchmark::DoNotOptimize(nodes::find_connected_node(start, nodes::Search_Direction::Upstream, absent_type));
    state.counters["nodes"] = double(g.ctx->nodes.size());
}

void chain_search(benchmark::State& state) { search(state, build_chain); }
void stacked_diamonds_search(benchmark::State& state) { search(state, build_diamonds); }

BENCHMARK(chain_search);
BENCHMARK(stacked_diamonds_search);

}  // namespace

BENCHMARK_MAIN();
