// The viewport's four overlay passes with an emission sphere whose outline spans a quarter
// of the view, against the same passes with a box of the same size, which casts no rays
// on its proxy cube: "ratio" is the time of the first over the second, measured in the
// same run. Target: within 10 times. The record comes from the node-specific
// manipulators' frame, for a shape fed into a particle emitter; GL through Mesa's llvmpipe
// under Xvfb, on a 512 × 512 target.

#include <benchmark/benchmark.h>

#include "fumorant2/manip_util/generate_manip_specific.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/overlay/overlay_render.h"
#include "gl_bench_context.h"
#include "graph/pin.h"
#include "graph/walks.h"
#include "node_types_graph.h"
#include "overlay_pass_timing.h"

namespace {

double anchor = 0;
constexpr int32_t SIZE = 512;

// A shape of radius (or half-size) 1 at the origin, seen from 3.2 units away with a 60°
// view: the sphere's disc covers a quarter of the view, its proxy cube all of it.
struct Shape_Scene : Node_Types_Graph {
    overlay::Context overlay;

    explicit Shape_Scene(bool sphere) {
        auto* emitter = add<nodes::Node_Particles_Emitter>();
        auto* shape = add<nodes::Node_Shape_Primitive>();
        emitter->on = shape->on = true;
        shape->type = sphere ? fumorant_simulator::Primitive_Emit_Type::Sphere : fumorant_simulator::Primitive_Emit_Type::Box;
        shape->sphere_radius = 1;
        shape->box_size = {2, 2, 2};
        graph::link_pin(shape->outputs[0], graph::find_input_pin_by_label(emitter, "Shape"));
        shape->info->vtable.update(shape);
        ctx->active_node_id = shape->id;
        look_along_y(overlay, 3.2);
    }
};

void BM_overlay_passes_shape(benchmark::State& state) {
    if (!make_gl_bench_context()) return state.SkipWithError("no GL context");
    const bool sphere = state.range(0) != 0;
    Shape_Scene scene(sphere);
    if (const std::string fault = overlay::init(scene.overlay, {SIZE, SIZE}); !fault.empty())
        return state.SkipWithError(fault.c_str());
    fumorant2::generate_manip_specific(scene.overlay, nullptr, scene.ctx, false);
    const double mean = time_overlay_passes(state, scene.overlay, SIZE);
    const size_t records = scene.overlay.specific_manips.size();
    overlay::fini(scene.overlay);
    if (records != 1) return state.SkipWithError("not one shape record");
    if (!sphere) anchor = mean;
    if (anchor > 0) state.counters["ratio"] = mean / anchor;
}
BENCHMARK(BM_overlay_passes_shape)->ArgName("sphere")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
