// Loading a saved project of 500 nodes and one of 5,000 (every registered node type in
// turn), timed in turns within one run: loading must stay linear in the file, so the
// "time_ratio" counter (the large project's time over the small one's) should stay within
// 12 for ten times the nodes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "fumorant2/nodes/registry.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project_load.h"
#include "fumorant2/project/project_save.h"
#include "graph/graph.h"

namespace {

struct Bench_Projects {
    graph::Registry registry;
    fumorant2::General_Settings general;
    serialize::Bytes small, large;

    // Sorts the type names so the cycle of node types comes out in the same order on every run.
    // Nodes sit on a 25-wide grid, 200 by 120 apart: node 30 lands at (1000, 120). Labels repeat
    // every 50 nodes.
    serialize::Bytes saved(size_t nodes) {
        std::vector<std::string> names;
        for (const auto& [name, type] : registry.node_string_type_map) names.push_back(name);
        std::sort(names.begin(), names.end());
        graph::Context* ctx = graph::new_context(&registry);
        for (size_t i = 0; i < nodes; ++i) {
            // `i % names.size()` walks the registered types in turn, so each type appears again
            // once every type has been used.
            graph::Node* node = graph::new_node(&registry, registry.node_string_type_map.at(names[i % names.size()]));
            node->pos = {double(i % 25) * 200, double(i / 25) * 120};
            node->label = "node " + std::to_string(i % 50);
            graph::add_node_without_selecting(ctx, node);
        }
        fumorant2::Project* project = fumorant2::new_project_with_graph(ctx, general);
        project->tags = {"bench"};
        serialize::Bytes bytes = fumorant2::project_to_bytes(project, nullptr);
        // The project is deleted once serialized; only the returned bytes outlive this call.
        fumorant2::delete_project(project);
        return bytes;
    }

    Bench_Projects() {
        // Node type globals and registration must come before `saved`, which relies on the filled
        // registry.
        nodes::init_node_type_globals();
        nodes::register_all_node_types(registry);
        small = saved(500);
        large = saved(5000);
    }
};

// A function-local static, so both projects are built and saved once, on the first call, and not
// inside the timed loop.
Bench_Projects& projects() {
    static Bench_Projects p;
    return p;
}

// Times only load_project_from_bytes. DoNotOptimize keeps the loaded project alive as a result,
// and its deletion happens after the clock stops.
std::chrono::steady_clock::duration timed_load(Bench_Projects& p, const serialize::Bytes& bytes) {
    const fumorant2::Project_Services services{nullptr, &p.registry, &p.general, {}};
    const auto start = std::chrono::steady_clock::now();
    const fumorant2::Project_Load load = fumorant2::load_project_from_bytes(services, bytes.span(), nullptr);
    const auto took = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(load.project);
    fumorant2::delete_project(load.project);
    return took;
}

void BM_ProjectLoad500And5000(benchmark::State& state) {
    Bench_Projects& p = projects();
    std::chrono::steady_clock::duration small_time{}, large_time{};
    // Small and large loads alternate in each iteration, so both run under like conditions across
    // the run.
    for (auto _ : state) {
        small_time += timed_load(p, p.small);
        large_time += timed_load(p, p.large);
    }
    const double iterations = double(state.iterations());
    state.counters["small_bytes"] = double(p.small.size);
    state.counters["large_bytes"] = double(p.large.size);
    state.counters["small_ms"] = std::chrono::duration<double, std::milli>(small_time).count() / iterations;
    state.counters["large_ms"] = std::chrono::duration<double, std::milli>(large_time).count() / iterations;
    // Divides the summed times; the floor of one tick keeps a zero small time from dividing by
    // zero. For example, 40 ms over 4 ms gives 10, within the target of 12.
    state.counters["time_ratio"] = double(large_time.count()) / double(std::max<int64_t>(small_time.count(), 1));
}

BENCHMARK(BM_ProjectLoad500And5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
