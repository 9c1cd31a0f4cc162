// The node-specific manipulators of an active Force: Point used by 256 Emitters against
// one used by a single Emitter ("ratio" is the time of a build over the one emitter's
// build): every frame walks the force's instances and fills one record each. Target:
// within 256 times (a build linear in the instances, nothing allocated per record).
// No GL and no window.

#include <benchmark/benchmark.h>

#include <chrono>

#include "fumorant2/manip_util/generate_manip_specific.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_force_point.h"
#include "node_types_graph.h"
#include "graph/graph.h"
#include "graph/pin.h"

namespace {

double anchor = 0;

struct Force_Scene : Node_Types_Graph {
    overlay::Context overlay;

    explicit Force_Scene(int64_t emitters) {
        auto* force = add<nodes::Node_Force_Point>();
        force->on = true;
        force->falloff_type = fumorant_simulator::Falloff_Type::Linear;
        for (int64_t i = 0; i < emitters; ++i) {
            auto* emitter = add<nodes::Node_Emitter>();
            emitter->on = true;
            emitter->transform.position = {double(i % 16) - 8, double(i / 16) - 8, 0};
            graph::link_pin(force->outputs[0], graph::find_input_pin_by_label(emitter, "Forces"));
        }
        ctx->active_node_id = force->id;
    }
};

void BM_generate_manip_specific_point_force(benchmark::State& state) {
    Force_Scene scene(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        fumorant2::generate_manip_specific(scene.overlay, nullptr, scene.ctx, false);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (scene.overlay.specific_manips.size() != size_t(state.range(0)))
        return state.SkipWithError("not one record per emitter");
    const double mean = seconds / double(state.iterations());
    if (state.range(0) == 1) anchor = mean;
    if (anchor > 0) state.counters["ratio"] = mean / anchor;
}
BENCHMARK(BM_generate_manip_specific_point_force)->ArgName("instances")->Arg(1)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
