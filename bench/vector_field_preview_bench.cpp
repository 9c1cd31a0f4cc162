// The viewport's four overlay passes with a selected Force: Noise whose field preview shows
// the whole 20³ grid of solid arrows, against the same volume shown as a slice of line
// arrows: "ratio" is the time of the first over the second, measured in the same run.
// Target: within 40 times. The record comes from the node-specific manipulators' frame,
// which sizes the grid buffer; the buffer holds a swirl, and the distance texture puts the
// scene far behind every glyph. GL through Mesa's llvmpipe under Xvfb, on a 512 × 512
// target.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "fumorant2/manip_util/generate_manip_specific.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/overlay/overlay_render.h"
#include "fumorant2/overlay/overlay_render_vector.h"
#include "fumorant2/simulator/simulation_context.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "gl_bench_context.h"
#include "node_types_graph.h"
#include "overlay_pass_timing.h"

namespace {

namespace fs = fumorant_simulator;

double anchor = 0;
constexpr int32_t SIZE = 512;

// A domain of 20 units a side at one arrow a unit, seen along +y from 30 units away.
struct Noise_Preview_Scene : Node_Types_Graph {
    overlay::Context overlay;
    fs::Simulation_Context sim;
    uint32_t distance = 0;

    explicit Noise_Preview_Scene(bool whole_grid) {
        auto* noise = add<nodes::Node_Force_Noise>();
        noise->on = true;
        noise->visual_enable = true;
        noise->visual_mode = whole_grid ? fs::Vector_Grid_Vis_Mode::_3D_Grid : fs::Vector_Grid_Vis_Mode::_2D_Grid;
        noise->visual_arrow_type = fs::Vector_Grid_Vis_Arrow_Type::Arrow;
        noise->visual_axis = fs::Vector_Grid_Vis_Axis::Y;
        noise->visual_offset_y = 0.5;
        ctx->active_node_id = noise->id;
        sim.voxel_size = 1;
        sim.num_voxels = {20, 20, 20};
        sim.zero_position_in_units = {10, 10, 10};
        sim.vector_grid_density = 1;
        sim.vector_grid_max_index = -1;
        overlay.voxel_size = 1;
        look_along_y(overlay, 30);
    }
    ~Noise_Preview_Scene() {
        fs::delete_ssbo(sim.ssbo_vector_grid);
        if (distance != 0) glDeleteTextures(1, &distance);
    }
    // The manipulators' frame sizes the grid; a swirl about z fills it, as the simulator's
    // fill would after the passes.
    bool build() {
        glCreateTextures(GL_TEXTURE_2D, 1, &distance);
        glTextureStorage2D(distance, 1, GL_RGBA32F, SIZE, SIZE);
        const float far[4] = {0, 0, 0, 1e6f};
        glClearTexImage(distance, 0, GL_RGBA, GL_FLOAT, far);
        sim.vector_grid_render_handle = distance;
        sim.ssbo_vector_grid = fs::create_ssbo(16).value_or(0);
        fumorant2::generate_manip_specific(overlay, &sim, ctx, false);
        overlay.vector_grid_ssbo = sim.ssbo_vector_grid;
        std::vector<std::array<float, 4>> cells(size_t(sim.ssbo_vector_grid_size));
        for (size_t i = 0; i < cells.size(); ++i) {
            const float a = float(i) * 0.37f;
            cells[i] = {std::cos(a), std::sin(a), 0.3f * std::sin(3 * a), 0};
        }
        return overlay.specific_manips.size() == 1 && !cells.empty() &&
               fs::update_ssbo_bytes(sim.ssbo_vector_grid, std::as_bytes(std::span(cells)), 2);
    }
};

void BM_overlay_passes_vector_field_preview(benchmark::State& state) {
    if (!make_gl_bench_context()) return state.SkipWithError("no GL context");
    const bool whole_grid = state.range(0) != 0;
    Noise_Preview_Scene scene(whole_grid);
    if (const std::string fault = overlay::init(scene.overlay, {SIZE, SIZE}); !fault.empty())
        return state.SkipWithError(fault.c_str());
    if (!scene.build()) {
        overlay::fini(scene.overlay);
        return state.SkipWithError("no preview record with a filled grid");
    }
    const double mean = time_overlay_passes(state, scene.overlay, SIZE);
    state.counters["glyphs"] =
        overlay::vector_preview_draw(scene.overlay.specific_manips[0], scene.sim.ssbo_vector_grid_size).instances;
    overlay::fini(scene.overlay);
    if (!whole_grid) anchor = mean;
    if (anchor > 0) state.counters["ratio"] = mean / anchor;
}
BENCHMARK(BM_overlay_passes_vector_field_preview)->ArgName("whole_grid")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
