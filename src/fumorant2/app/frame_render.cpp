/*
 * Runs the simulation part of each frame, decides whether the viewport must be drawn again, and
 * then applies the frame-rate limit. render_simulation calls the procs in a fixed order and
 * brackets the setup with the setup hash, so the step's draw mode can drop to No_Render for an
 * unchanged scene. viewport_view_key folds everything the viewport shows besides the simulator's
 * image into one hash. That hash is compared against drawn_view to skip viewport passes that would
 * repeat the last image. frame_render clears rendering each frame and runs the limiter even when
 * the simulation is skipped.
 */
#include "fumorant2/app/frame_render.h"

#include "fumorant2/app/app.h"
#include "fumorant2/setup/setup_hash.h"
#include "fumorant2/simulator/profile_block.h"

namespace fumorant2 {

namespace {

namespace fs = fumorant_simulator;
using fs::Draw_Mode;

// The read-back value is the drawing's result, not its input; the mouse counts only
// through the probe it moves.
uint64_t hash_volume_viewer(uint64_t h, const renderer::Volume_Viewer& v) {
    h = hash_value(h, v.display_size);
    h = hash_value(h, v.slice_direction);
    h = hash_value(h, v.slice_position);
    h = hash_value(h, v.active_texture);
    for (const auto* values : {&v.range_min, &v.range_max, &v.colour_scale}) h = hash_value(h, *values);
    for (const auto& channel : v.swizzle) h = hash_value(h, channel);
    for (const bool flag : {v.show_clipped, v.show_nan, v.show_inf, v.log_colors}) h = hash_value(h, flag);
    for (const auto& color : {v.clipped_colour, v.nan_colour, v.inf_colour}) h = hash_value(h, color);
    return hash_value(h, v.probe_voxel);
}

void render_simulation(App& app, Project& project) {
    Frame_Render_State& frame = app.frame_render;
    frame.procs.model_upload(app, project.time);
    // rendering stays false, so a frame with a broken graph counts as settled.
    if (frame.procs.graph_has_errors(app)) return;

    fs::Context& ctx = *app.simulator_ctx;
    fs::Profile_Block simulator("Simulator");
    const Draw_Mode setup_mode = setup_draw_mode(project.viewport_tab, frame.procs.export_running(app));
    {
        fs::Profile_Block step("The Step");
        // The history is taken before the setup runs and the hash is finished after it, and both
        // feed the step's draw mode.
        const Setup_Hash_History history = setup_hash_begin(ctx);
        frame.procs.setup(app, setup_mode, project.time);
        setup_hash_finish(ctx, project.time);
        const bool viewport_drawn = app.main_ui.viewport_view_id != 0;
        const Draw_Mode step_mode = setup_hash_draw_mode(ctx, history, setup_mode, viewport_drawn);
        frame.procs.step(app, step_mode, project.time);
        frame.rendering = step_mode != Draw_Mode::No_Render;
        if (ctx.sim_ctx.particles_data.main_rendering_mode == fs::Main_Rendering_Mode::Volumetric_Inject &&
            ctx.yield != nullptr)
            ctx.yield();
        frame.procs.export_update(app);
        fs::Profile_Block swap_back("Sim: Looping Swap Back");
        frame.procs.looping_swap_back(app);
    }
    const uint64_t view = viewport_view_key(app);
    // Example: when paused and unchanged, the step ran in No_Render, the key equals drawn_view and
    // grid_behind is false, so render_viewport only does its bookkeeping. drawn_view starts empty,
    // so the first frame always draws.
    const bool redraw = frame.rendering || frame.drawn_view != view || frame.grid_behind;
    frame.procs.render_viewport(app, redraw);
    if (!redraw) return;
    // With the vector grid on, a view change means the grid was filled for the old view, so one
    // more frame draws.
    frame.grid_behind = frame.drawn_view != view && ctx.sim_ctx.vector_grid_do;
    frame.drawn_view = view;
}

}  // namespace

uint64_t viewport_view_key(const App& app) {
    const Frame_Render_State& frame = app.frame_render;
    // Needs current_project to be set; render_simulation calls this only when it is.
    const Viewport_Tab tab = current_project->viewport_tab;
    const tessel::Rect& rect = app.main_ui.viewport_rect;
    uint64_t h = hash_value(fnv1_offset_basis, tab);
    h = hash_value(h, std::array{rect.x, rect.y, rect.w, rect.h});
    if (frame.renderer != nullptr && frame.renderer->viewport_texture != nullptr)
        h = hash_value(h, std::array{frame.renderer->viewport_texture->width, frame.renderer->viewport_texture->height});
    // The overlay's address joins the key, so a new overlay drawing changes the view even when it
    // has no view_key of its own.
    h = hash_value(h, reinterpret_cast<uintptr_t>(frame.overlay));
    if (frame.overlay != nullptr && frame.overlay->view_key != nullptr)
        h = hash_value(h, frame.overlay->view_key(frame.overlay->state));
    // Volume viewer settings count only on the Debug tab and only when a renderer exists.
    if (tab != Viewport_Tab::Debug || frame.renderer == nullptr) return h;
    return hash_volume_viewer(h, frame.renderer->volume_viewer);
}

Draw_Mode setup_draw_mode(Viewport_Tab tab, bool export_running) {
    if (export_running) return Draw_Mode::No_Render;
    switch (tab) {
    case Viewport_Tab::Render: return Draw_Mode::Preview;
    case Viewport_Tab::Export: return Draw_Mode::No_Render;
    case Viewport_Tab::Debug: return Draw_Mode::Debug;
    default: return Draw_Mode::Raytracer;
    }
}

void frame_render(App& app) {
    Frame_Render_State& frame = app.frame_render;
    frame.rendering = false;  // a frame that skips the simulation draws nothing new
    if (!app.main.simulation_suspended && current_project != nullptr && app.simulator_ctx != nullptr)
        render_simulation(app, *current_project);
    // The limit applies even to frames that skipped the simulation, so a suspended app still holds
    // the frame rate.
    limit_frame_rate(frame.limiter, app.settings.general.frame_limit, frame.clock);
}

void init_viewport_renderer(App& app, Display_Size render_size) {
    app.frame_render.renderer = renderer::renderer_state_create(render_size.width, render_size.height);
}

void fini_viewport_renderer(App& app) {
    Frame_Render_State& frame = app.frame_render;
    // Node assets are released into the simulator context only when one exists.
    if (app.simulator_ctx != nullptr) release_node_assets(app.simulator_ctx->sim_ctx, frame.node_assets);
    renderer::renderer_state_destroy(std::move(frame.renderer));
}

}  // namespace fumorant2
