// The manipulators' frame for an active Shape reaching 64 Particles Emitters against one
// reaching a single emitter ("ratio" is the time of a frame over the one emitter's frame):
// every frame walks the Shape's instances twice (the build and the write-back) and picks
// each gizmo under the mouse. Target: within 100 times (a walk linear in the emitters).
// No GL and no window.

#include <benchmark/benchmark.h>

#include <chrono>

#include "fumorant2/manip_util/generate_manip.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "node_types_graph.h"
#include "graph/graph.h"
#include "graph/pin.h"

namespace {

double anchor = 0;

struct Shape_Scene : Node_Types_Graph {
    nodes::Node_Camera camera;
    overlay::Context overlay;

    explicit Shape_Scene(int64_t emitters) {
        auto* shape = add<nodes::Node_Shape_Primitive>();
        for (int64_t i = 0; i < emitters; ++i) {
            auto* emitter = add<nodes::Node_Particles_Emitter>();
            emitter->transform.position = {double(i % 8) - 4, double(i / 8) - 4, 0};
            graph::link_pin(shape->outputs[0], graph::find_input_pin_by_label(emitter, "Shape"));
        }
        ctx->active_node_id = shape->id;
        camera.position = {0, 0, 20};
        camera.forward = {0, 0, -1};
        camera.right = {1, 0, 0};
        camera.up = {0, 1, 0};
        camera.field_of_view = 60;
    }
};

void BM_generate_manip_shape_instances(benchmark::State& state) {
    Shape_Scene scene(state.range(0));
    const fumorant2::Manip_Viewport viewport{
        .id = 1, .rect = {0, 0, 1280, 720}, .camera = &scene.camera, .built_in_camera = true};
    const overlay::Manip_Input input{.mouse = {640, 360}, .hot_id = 1};
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        fumorant2::generate_manip(scene.overlay, nullptr, scene.ctx, viewport, input);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (scene.overlay.manips.size() != size_t(state.range(0)))
        return state.SkipWithError("not one gizmo per emitter");
    const double mean = seconds / double(state.iterations());
    if (state.range(0) == 1) anchor = mean;
    if (anchor > 0) state.counters["ratio"] = mean / anchor;
}
BENCHMARK(BM_generate_manip_shape_instances)->ArgName("emitters")->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
