// Undo snapshots of a 500-node graph (every registered node type in turn, string cache
// off): writing the container and loading it back. Beside the write, in the same run, an
// FNV-1a pass over the snapshot's own bytes; the write should cost at most 5 times that
// pass ("write_per_hash" counter).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "fumorant2/nodes/registry.h"
#include "fumorant2/serialize/checksum.h"
#include "fumorant2/serialize/graph_reader.h"
#include "fumorant2/serialize/graph_writer.h"
#include "graph/graph.h"

namespace {

constexpr size_t NODES = 500;

struct Bench_Graph {
    graph::Registry registry;
    graph::Context* ctx = nullptr;

    Bench_Graph() {
        nodes::init_node_type_globals();
        nodes::register_all_node_types(registry);
        std::vector<std::string> names;
        // Sorting the names fixes which type each node gets whatever order the map yields them in;
        // the nodes then cycle through the types, type i % count for node i.
        for (const auto& [name, type] : registry.node_string_type_map) names.push_back(name);
        std::sort(names.begin(), names.end());
        ctx = graph::new_context(&registry);
        for (size_t i = 0; i < NODES; ++i) {
            graph::Node* node = graph::new_node(&registry, registry.node_string_type_map.at(names[i % names.size()]));
            // 25 nodes to a row, 200 apart across and 120 down: node 30 sits at (1000, 120).
            node->pos = {double(i % 25) * 200, double(i / 25) * 120};
            graph::add_node_without_selecting(ctx, node);
        }
    }
    ~Bench_Graph() {
        // The context goes before registry_fini, as its nodes were made from this registry.
        graph::delete_context(ctx, true);
        graph::registry_fini(registry);
    }
};

// Built on first use and shared by both benchmarks, so the write and the read measure the same
// graph; the static is destroyed at exit.
Bench_Graph& bench_graph() {
    static Bench_Graph g;
    return g;
}

void BM_SnapshotWrite(benchmark::State& state) {
    Bench_Graph& g = bench_graph();
    using Clock = std::chrono::steady_clock;
    // Both times are summed inside one loop, so the write and the hash run on the same bytes under
    // the same conditions.
    Clock::duration writing{}, hashing{};
    size_t size = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const serialize::Bytes bytes = serialize::graph_context_to_bytes(g.ctx, true);
        const Clock::time_point written = Clock::now();
        benchmark::DoNotOptimize(serialize::fnv1a_32(bytes.span()));
        hashing += Clock::now() - written;
        writing += written - start;
        size = bytes.size;
    }
    state.counters["bytes"] = double(size);
    // The floor of one tick keeps the ratio finite when the hashing total is under one clock tick.
    state.counters["write_per_hash"] = double(writing.count()) / double(std::max<Clock::rep>(hashing.count(), 1));
}

void BM_SnapshotRead(benchmark::State& state) {
    Bench_Graph& g = bench_graph();
    // Written once outside the loop, so only reading is timed.
    const serialize::Bytes bytes = serialize::graph_context_to_bytes(g.ctx, true);
    for (auto _ : state) {
        serialize::Reader reader;
        serialize::reader_init_from_bytes(reader, bytes.span());
        const serialize::Graph_Read read = serialize::reader_to_graph_context(reader, g.registry, {0, 0}, nullptr);
        benchmark::DoNotOptimize(read.ctx);
        // Each round's graph is deleted, so memory does not grow across rounds.
        graph::delete_context(read.ctx, true);
    }
}

BENCHMARK(BM_SnapshotWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
