// The per-frame render of the built-in default project with its simulation at 64^3 in the
// viewport of the default layout at the default window size (half the window's width and
// height; the rows the title, menu and status bars take from it are left in), not playing:
// a frame that renders (the project time moves, so the setup hash changes) against a frame
// of a static scene, which from its third frame on runs in No_Render. The static frame is
// meant to cost under a tenth of the rendered one; the "static_over_rendered" counter of
// the second benchmark is that ratio in the same run. The third times one fluid step of
// the same simulator; its "rendered_over_step" counter is the rendered frame over a step.
// Runs on the program's own hidden window; under Xvfb that is Mesa's llvmpipe.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>

#include "fumorant2/app/app.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/registry.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project_services.h"
#include "fumorant2/default_project/default_project.h"
#include "fumorant2/simulator/fluid_step.h"
#include "fumorant2/simulator/resources.h"
#include "fumorant2/startup/startup.h"
#include "gl_debug/gl_debug.h"
#include "graph/walks.h"
#include "tessel/sdl/init.h"

namespace {

using namespace fumorant2;

App* make_app() {
    static App* app = [] {
        init_package_globals();
        auto* a = new App;
        if (init_services(a->services) != Service_Failure::None) return static_cast<App*>(nullptr);
        nodes::register_all_node_types(a->node_registry);
        tessel_sdl::Init_Options options;
        options.taskpool_ctx = &a->services.taskpool;
        options.vfsys_ctx = &a->services.vfsys;
        options.assetry_ctx = &a->services.assetry;
        options.renderer_backend = "gl";
        a->platform_state = tessel_sdl::init(options);
        if (a->platform_state == nullptr) return static_cast<App*>(nullptr);
        gl_debug::enable();
        a->simulator_ctx = std::make_unique<fumorant_simulator::Context>();
        a->simulator_ctx->vfsys_ctx = &a->services.vfsys;
        a->simulator_ctx->assetry_ctx = &a->services.assetry;
        if (!fumorant_simulator::check_and_fix_textures(*a->simulator_ctx, nullptr)) return static_cast<App*>(nullptr);
        init_viewport_renderer(*a, {1920, 1080});
        new_project({.vfsys_ctx = &a->services.vfsys,
                     .registry = &a->node_registry,
                     .general = &a->settings.general,
                     .default_project = default_project_bytes()},
                    true);
        auto* sim = graph::find_unique_node_of_type<nodes::Node_Simulation>(current_project->graph);
        if (sim == nullptr) return static_cast<App*>(nullptr);
        sim->requested_num_voxels = {64, 64, 64};
        sim->should_apply_new_resolution = true;
        // Nothing steps the project's time here: the simulation only steps while playing.
        current_project->playing = false;
        a->settings.general.frame_limit = 0;
        const tessel_sdl::Init_Options window;
        a->main_ui.viewport_rect = {0, 0, window.width / 2, window.height / 2};
        a->main_ui.viewport_view_id = 1;
        return a;
    }();
    return app;
}

// Seconds per frame, each frame finished on the GPU before the next.
double run_frames(App& app, benchmark::State& state, bool moving) {
    double total = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (moving) current_project->time += 1.0 / 60;
        frame_render(app);
        glFinish();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames;
    }
    return frames > 0 ? total / double(frames) : 0;
}

double rendered_seconds = 0;

void BM_FrameRender_Raytracer(benchmark::State& state) {
    App* app = make_app();
    if (app == nullptr) return state.SkipWithError("no GL context or default project");
    for (int i = 0; i < 3; ++i) frame_render(*app);  // allocations and the first steps
    rendered_seconds = run_frames(*app, state, true);
}
BENCHMARK(BM_FrameRender_Raytracer)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_FrameRender_StaticNoRender(benchmark::State& state) {
    App* app = make_app();
    if (app == nullptr) return state.SkipWithError("no GL context or default project");
    for (int i = 0; i < 3; ++i) frame_render(*app);  // the hash settles
    const double seconds = run_frames(*app, state, false);
    if (rendered_seconds > 0) state.counters["static_over_rendered"] = seconds / rendered_seconds;
}
BENCHMARK(BM_FrameRender_StaticNoRender)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_FluidStepOfTheFrame(benchmark::State& state) {
    App* app = make_app();
    if (app == nullptr) return state.SkipWithError("no GL context or default project");
    fumorant_simulator::Context& sim = *app->simulator_ctx;
    fumorant_simulator::do_step(sim);
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        fumorant_simulator::do_step(sim);
        glFinish();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    if (seconds > 0 && rendered_seconds > 0) state.counters["rendered_over_step"] = rendered_seconds / seconds;
}
BENCHMARK(BM_FluidStepOfTheFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
