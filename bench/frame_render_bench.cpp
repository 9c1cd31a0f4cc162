// The per-frame render of the built-in default project with its simulation at 64^3 in the
// viewport of the default layout at the default window size: the program's own update
// (title bar, panels, viewport) lays out a few UI frames on its hidden window first, and
// the viewport scene's rectangle is the one the renders get. Not playing, a frame that
// renders (the project time moves, so the setup hash changes) is timed against a frame of
// a static scene, which from its third frame on runs in No_Render. The static frame is
// meant to cost under a tenth of the rendered one; the "static_over_rendered" counter of
// the second benchmark is that ratio in the same run. The third times one fluid step of
// the same simulator; its "rendered_over_step" counter is the rendered frame over a step.
// The fourth plays the project: each frame's UI update (untimed) moves the project's time
// as the program's does, and the timed render sets up and steps the simulation, then
// renders; "playing_over_step" is that frame over a step. Runs on the program's own
// hidden window; under Xvfb that is Mesa's llvmpipe.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>
#include <chrono>
#include <cstdio>

#include "fumorant2/app/app.h"
#include "fumorant2/app/frame_update.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/registry.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project_services.h"
#include "fumorant2/default_project/default_project.h"
#include "fumorant2/simulator/fluid_step.h"
#include "fumorant2/simulator/resources.h"
#include "fumorant2/ui/panel_layout.h"
#include "fumorant2/ui/ui_settings.h"
#include "fumorant2/startup/startup.h"
#include "gl_debug/gl_debug.h"
#include "graph/walks.h"
#include "tessel/icons.h"
#include "tessel/sdl/init.h"
#include "tessel/sdl/step.h"

namespace {

using namespace fumorant2;

// The program's update of one UI frame on the hidden window.
void ui_frame(App& app) { tessel_sdl::step(app.platform_state); }

App* make_app() {
    static App* app = [] {
        init_package_globals();
        auto* a = new App;
        if (init_services(a->services) != Service_Failure::None) return static_cast<App*>(nullptr);
        nodes::register_all_node_types(a->node_registry);
        init_ui_node_registry(a->ui_node_registry);
        tessel_sdl::Init_Options options;
        options.taskpool_ctx = &a->services.taskpool;
        options.vfsys_ctx = &a->services.vfsys;
        options.assetry_ctx = &a->services.assetry;
        options.renderer_backend = "gl";
        options.user_data = a;
        options.update_proc = [](tessel_sdl::Platform_State*, void* user) { frame_update(*static_cast<App*>(user)); };
        // A hidden window has no focus: a step would otherwise wait for input.
        options.keep_awake_proc = [](tessel_sdl::Platform_State*, void*) { return true; };
        a->platform_state = tessel_sdl::init(options);
        if (a->platform_state == nullptr) return static_cast<App*>(nullptr);
        gl_debug::enable();
        tessel::init_icons(a->platform_state->ctx);
        create_default_layout(&a->main_ui.panel_tree);
        apply_ui_settings(a->settings.general, a->platform_state->ctx);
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
        // The UI update would write a recovery file beside the bench.
        a->settings.general.recovery_autosave_interval = 0;
        // The panels take their places over the first frames.
        for (int i = 0; i < 3; ++i) ui_frame(*a);
        if (a->main_ui.viewport_view_id == 0) return static_cast<App*>(nullptr);
        const tessel::Rect& r = a->main_ui.viewport_rect;
        const std::array<int32_t, 2> window = a->platform_state->ctx->io.window_size;
        std::printf("Viewport of the default layout at %dx%d: %dx%d at (%d, %d)\n", window[0], window[1], r.w, r.h, r.x,
                    r.y);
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
double step_seconds = 0;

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
    step_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    if (step_seconds > 0 && rendered_seconds > 0)
        state.counters["rendered_over_step"] = rendered_seconds / step_seconds;
}
BENCHMARK(BM_FluidStepOfTheFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Last: it moves the project on, which the other benchmarks would then render.
void BM_FrameRender_Playing(benchmark::State& state) {
    App* app = make_app();
    if (app == nullptr) return state.SkipWithError("no GL context or default project");
    current_project->playing = true;
    for (int i = 0; i < 3; ++i) {  // the first played frames
        ui_frame(*app);
        frame_render(*app);
    }
    double total = 0;
    int64_t stepped = 0;
    for (auto _ : state) {
        ui_frame(*app);
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        frame_render(*app);
        glFinish();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        stepped += app->simulator_ctx->sim_ctx.should_step ? 1 : 0;
    }
    current_project->playing = false;
    if (stepped == 0) return state.SkipWithError("the playing frames did not step the simulation");
    if (state.iterations() > 0 && step_seconds > 0)
        state.counters["playing_over_step"] = total / double(state.iterations()) / step_seconds;
}
BENCHMARK(BM_FrameRender_Playing)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
