// The viewport's four overlay passes with a selected line force whose falloff volume
// fills the view, against the same force with its falloff off (no volume to ray-cast):
// "ratio" is the time of the first over the second, measured in the same run. Target:
// within 8 times. The record comes from the node-specific manipulators' frame; GL through
// Mesa's llvmpipe under Xvfb, on a 512 × 512 target.

#include <benchmark/benchmark.h>

#include "fumorant2/manip_util/generate_manip_specific.h"
#include "fumorant2/nodes/node_force_line.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/overlay/overlay_render.h"
#include "gl_bench_context.h"
#include "graph/pin.h"
#include "graph/walks.h"
#include "node_types_graph.h"
#include "overlay_pass_timing.h"

namespace {

double anchor = 0;
constexpr int32_t SIZE = 512;

// A line force 40 units long along x through the origin, seen from 10 units away: its
// outer cylinder of radius 8 covers the whole view.
struct Line_Force_Scene : Node_Types_Graph {
    overlay::Context overlay;

    explicit Line_Force_Scene(bool falloff) {
        auto* simulation = add<nodes::Node_Simulation>();
        auto* line = add<nodes::Node_Force_Line>();
        simulation->on = line->on = true;
        line->use_segment = true;
        line->segment_length = 40;
        line->rotation = {0, 90, 0};
        line->falloff_type = falloff ? fumorant_simulator::Falloff_Type::Linear : fumorant_simulator::Falloff_Type::None;
        line->falloff_start = 4;
        line->falloff_distance = 4;
        line->twist_strength = 1;
        graph::link_pin(line->outputs[0], graph::find_input_pin_by_label(simulation, "Forces"));
        line->info->vtable.update(line);
        ctx->active_node_id = line->id;
        look_along_y(overlay, 10);
    }
};

void BM_overlay_passes_line_force(benchmark::State& state) {
    if (!make_gl_bench_context()) return state.SkipWithError("no GL context");
    const bool volume = state.range(0) != 0;
    Line_Force_Scene scene(volume);
    if (const std::string fault = overlay::init(scene.overlay, {SIZE, SIZE}); !fault.empty())
        return state.SkipWithError(fault.c_str());
    fumorant2::generate_manip_specific(scene.overlay, nullptr, scene.ctx, false);
    const double mean = time_overlay_passes(state, scene.overlay, SIZE);
    const size_t records = scene.overlay.specific_manips.size();
    overlay::fini(scene.overlay);
    if (records != 1) return state.SkipWithError("not one line force record");
    if (!volume) anchor = mean;
    if (anchor > 0) state.counters["ratio"] = mean / anchor;
}
BENCHMARK(BM_overlay_passes_line_force)->ArgName("volume")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
