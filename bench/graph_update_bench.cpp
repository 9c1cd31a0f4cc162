// update_graph_at_time on 300 nodes (10 oscillators, 290 MIDI nodes) with 100 pinned
// parameters, each linked to an oscillator; beside it the same graph with the pins left
// unlinked, in the same run. Modulation should cost at most a few times the rest of the
// update.

#include <benchmark/benchmark.h>

#include "graph/graph.h"
#include "graph/node_midi.h"
#include "graph/node_oscillator.h"
#include "graph/registry.h"
#include "graph/update.h"

namespace {

constexpr int OSCILLATORS = 10;
constexpr int TARGETS = 290;
constexpr int PINNED = 100;

struct Bench_Graph {
    graph::Node_Info oscillator = graph::node_oscillator_info();
    graph::Node_Info midi = graph::node_midi_info();
    graph::Registry registry;
    graph::Context* ctx = nullptr;

    explicit Bench_Graph(bool linked) {
        graph::registry_add_node<graph::Node_Oscillator>(registry, &oscillator);
        graph::registry_add_node<graph::Node_Midi>(registry, &midi);
        ctx = graph::new_context(&registry);
        std::vector<graph::Node*> sources, targets;
        for (int i = 0; i < OSCILLATORS; ++i) sources.push_back(add(graph::type_id_of<graph::Node_Oscillator>));
        for (int i = 0; i < TARGETS; ++i) targets.push_back(add(graph::type_id_of<graph::Node_Midi>));
        // Base, decay rate and amount of the first targets: three [3]f64 parameters per node.
        const int64_t ids[] = {2, 3, 7};
        for (int p = 0; p < PINNED; ++p) {
            graph::Input_Pin* pin = graph::add_parameter_pin(targets[size_t(p / 3)], ids[p % 3]);
            if (linked) graph::link_pin(sources[size_t(p) % sources.size()]->outputs[0], pin);
        }
    }
    ~Bench_Graph() {
        graph::delete_context(ctx, true);
        graph::registry_fini(registry);
    }
    graph::Node* add(graph::Type_Id type) {
        graph::Node* node = graph::new_node(&registry, type);
        graph::add_node_without_selecting(ctx, node);
        return node;
    }
};

void update(benchmark::State& state, bool linked) {
    Bench_Graph g(linked);
    double t = 0;
    for (auto _ : state) {
        graph::update_graph_at_time(g.ctx, t, false);
        t += 1.0 / 60;
    }
}

void BM_UpdateModulated(benchmark::State& state) { update(state, true); }
void BM_UpdateUnlinked(benchmark::State& state) { update(state, false); }
BENCHMARK(BM_UpdateModulated);
BENCHMARK(BM_UpdateUnlinked);

}  // namespace

BENCHMARK_MAIN();
