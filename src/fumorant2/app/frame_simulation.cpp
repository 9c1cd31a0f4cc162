// The per-frame render's simulator steps on the open project.

#include "fumorant2/app/app.h"
#include "fumorant2/app/app_exports.h"
#include "fumorant2/app/frame_render.h"
#include "fumorant2/app/viewport_textures.h"
#include "fumorant2/nodes/graph_errors.h"
#include "fumorant2/setup/previous_transforms.h"
#include "fumorant2/simulator/simulation_frame.h"

namespace fumorant2 {

namespace {

namespace fs = fumorant_simulator;
using fs::Draw_Mode;

// A running export wins over every draw mode. Otherwise Preview shows the capture preview, Debug
// shows the volume viewer, and any other mode shows the plain viewport.
View_Mode view_mode_for(Draw_Mode mode, bool export_running) {
    if (export_running) return View_Mode::Export;
    switch (mode) {
    case Draw_Mode::Preview: return View_Mode::Capture_Preview;
    case Draw_Mode::Debug: return View_Mode::Volume_Viewer;
    default: return View_Mode::Viewport;
    }
}

// Collects the project's settings and the app's viewport state into the value the setup reads.
// Without a renderer or viewport texture, the output size is 0 by 0. The viewport quality goes in
// as a pointer into the app settings.
Setup_Project setup_project(App& app, const Project& project, Draw_Mode mode) {
    const Project_Settings& s = project.settings;
    const renderer::Texture* output =
        app.frame_render.renderer ? app.frame_render.renderer->viewport_texture.get() : nullptr;
    return {
        .root = project.graph,
        .loop_region = s.loop_region,
        .projection_recipe = s.projection_recipe,
        .playing = project.playing,
        .show_masking = s.show_masking,
        .volume_viewer = mode == Draw_Mode::Debug,
        .view =
            {
                .view_mode = view_mode_for(mode, app.frame_render.procs.export_running(app)),
                .viewport_size = {app.main_ui.viewport_rect.w, app.main_ui.viewport_rect.h},
                .renderer_output_size = {output ? output->width : 0, output ? output->height : 0},
                .viewport_quality = &app.settings.viewport_render_quality,
                .export_quality = s.export_quality,
                .unlit_display = app.settings.general.unlit,
                .time = project.time,
                .show_backplates = s.show_backplates,
                .show_simulation = s.show_simulation,
                .show_bbox = s.show_bbox,
                .show_shapes = s.show_shapes,
                .view_upscale = s.view_upscale,
                .accelerator = s.accelerator,
                .mip_accelerator = s.mip_accelerator,
                .current_render_node_id = project.current_render_node_id,
                .viewport_camera_id = project.current_camera_id,
                .own_camera = project.camera,
            },
    };
}

// Maps the UI's integer request: 1 is a soft reset, 2 a hard reset, 3 a single step, and any other
// value means no request. advance_project also treats 1 and 2 as a return to time zero.
Step_Request step_request_of(int64_t request) {
    switch (request) {
    case 1: return Step_Request::Soft_Reset;
    case 2: return Step_Request::Hard_Reset;
    case 3: return Step_Request::Single_Step;
    default: return Step_Request::None;
    }
}

// The one place where the UI's request (a command, an export start, a project becoming
// current) reaches the setup. It stays asked until a setup has taken it: a graph the setup
// cannot use leaves it for a later frame.
void set_up_with_request(App& app, const Setup_Project& project) {
    Step_State& step = app.frame_render.setup.step;
    step.request = step_request_of(app.main_ui.simulation_request);
    do_simulation_setup(project, *app.simulator_ctx, app.frame_render.setup);
    // Example: a hard reset arrives as 2. When the setup takes it, step.request ends as None and
    // the UI's request clears to 0. When the graph cannot be used, it stays 2 and the next frame
    // asks again.
    if (step.request == Step_Request::None) app.main_ui.simulation_request = 0;
}

void call_yield(App& app) {
    if (app.simulator_ctx->yield != nullptr) app.simulator_ctx->yield();
}

}  // namespace

// The production procs. Each one forwards to the simulator or export code, using current_project
// and the app's simulator context.
const Frame_Render_Procs simulator_frame_procs = {
    .model_upload =
        [](App& app, double time) {
            // Dereferences current_project; frame_render runs these procs only when a project is
            // open.
            Project& project = *current_project;
            // Models follow their nodes' render switches. (The mesh inspector, which would
            // hold them back until it has opened a mesh, does not exist yet.)
            model_upload(app.simulator_ctx->sim_ctx, app.frame_render.node_assets, *project.graph, time, true);
        },
    .graph_has_errors =
        [](App&) { return nodes::graph_lacks_pieces(nodes::get_all_graph_errors(current_project->graph, false)); },
    .setup =
        [](App& app, Draw_Mode mode, double) {
            Project& project = *current_project;
            // The setup runs first, then store_previous_transforms records the graph's transforms.
            // A yield on each side lets the simulator's yield callback run between these steps.
            set_up_with_request(app, setup_project(app, project, mode));
            call_yield(app);
            store_previous_transforms(*project.graph);
            call_yield(app);
        },
    .step = [](App& app, Draw_Mode mode, double time) { fs::do_simulation(*app.simulator_ctx, mode, time); },
    .export_running = [](App& app) { return app.seams.exporter.running(app); },
    .export_update = step_export,
    .looping_swap_back = [](App& app) { fs::do_looping_swap_back(*app.simulator_ctx); },
    .render_viewport = render_viewport_frame,
};

}  // namespace fumorant2
