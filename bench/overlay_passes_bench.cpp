// The viewport's four overlay passes with the move gizmos of a Shape under 32 Particles
// Emitters against those of a Shape under one ("ratio" is the time of the four passes over
// the one gizmo's): one draw of the whole move mesh and one dot per gizmo and pass.
// Target: within 32 times. The gizmos come from the manipulators' frame; GL through
// Mesa's llvmpipe under Xvfb, on a 512 × 512 target.

#include <benchmark/benchmark.h>

#include "fumorant2/manip_util/generate_manip.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/overlay/overlay_render.h"
#include "gl_bench_context.h"
#include "graph/graph.h"
#include "graph/pin.h"
#include "node_types_graph.h"
#include "overlay_pass_timing.h"

namespace {

double anchor = 0;
constexpr int32_t SIZE = 512;

struct Gizmo_Scene : Node_Types_Graph {
    nodes::Node_Camera camera;
    overlay::Context overlay;

    explicit Gizmo_Scene(int64_t emitters) {
        auto* shape = add<nodes::Node_Shape_Primitive>();
        for (int64_t i = 0; i < emitters; ++i) {
            auto* emitter = add<nodes::Node_Particles_Emitter>();
            emitter->transform.position = {double(i % 8) - 4, double(i / 8) - 2, 0};
            graph::link_pin(shape->outputs[0], graph::find_input_pin_by_label(emitter, "Shape"));
        }
        ctx->active_node_id = shape->id;
        camera.position = {2, 3, 20};
        camera.forward = {0, 0, -1};
        camera.right = {1, 0, 0};
        camera.up = {0, 1, 0};
        camera.field_of_view = 60;
    }
};

void BM_overlay_passes_move_gizmos(benchmark::State& state) {
    if (!make_gl_bench_context()) return state.SkipWithError("no GL context");
    Gizmo_Scene scene(state.range(0));
    if (const std::string fault = overlay::init(scene.overlay, {SIZE, SIZE}); !fault.empty())
        return state.SkipWithError(fault.c_str());
    const fumorant2::Manip_Viewport viewport{
        .id = 1, .rect = {0, 0, SIZE, SIZE}, .camera = &scene.camera, .built_in_camera = true};
    fumorant2::generate_manip(scene.overlay, nullptr, scene.ctx, viewport, {.mouse = {0, 0}, .hot_id = 1});
    const double mean = time_overlay_passes(state, scene.overlay, SIZE);
    const size_t gizmos = scene.overlay.manips.size();
    overlay::fini(scene.overlay);
    if (gizmos != size_t(state.range(0))) return state.SkipWithError("not one gizmo per emitter");
    if (state.range(0) == 1) anchor = mean;
    if (anchor > 0) state.counters["ratio"] = mean / anchor;
}
BENCHMARK(BM_overlay_passes_move_gizmos)->ArgName("gizmos")->Arg(1)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
