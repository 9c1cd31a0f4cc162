#include "fumorant2/app/frame_render.h"

#include "fumorant2/app/app.h"
#include "fumorant2/setup/setup_hash.h"
#include "fumorant2/simulator/profile_block.h"

namespace fumorant2 {

namespace {

namespace fs = fumorant_simulator;
using fs::Draw_Mode;

void render_simulation(App& app, Project& project) {
    Frame_Render_State& frame = app.frame_render;
    frame.procs.model_upload(app, project.time);
    if (frame.procs.graph_has_errors(app)) return;

    fs::Context& ctx = *app.simulator_ctx;
    fs::Profile_Block simulator("Simulator");
    const Draw_Mode setup_mode = setup_draw_mode(project.viewport_tab, frame.procs.export_running(app));
    {
        fs::Profile_Block step("The Step");
        const Setup_Hash_History history = setup_hash_begin(ctx);
        frame.procs.setup(app, setup_mode, project.time);
        setup_hash_finish(ctx, project.time);
        const bool viewport_drawn = app.main_ui.viewport_view_id != 0;
        const Draw_Mode step_mode = setup_hash_draw_mode(ctx, history, setup_mode, viewport_drawn);
        frame.procs.step(app, step_mode, project.time);
        if (ctx.sim_ctx.particles_data.main_rendering_mode == fs::Main_Rendering_Mode::Volumetric_Inject &&
            ctx.yield != nullptr)
            ctx.yield();
        frame.procs.export_update(app);
        fs::Profile_Block swap_back("Sim: Looping Swap Back");
        frame.procs.looping_swap_back(app);
    }
    frame.procs.render_viewport(app);
}

}  // namespace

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
    if (!app.main.simulation_suspended && current_project != nullptr && app.simulator_ctx != nullptr)
        render_simulation(app, *current_project);
    limit_frame_rate(frame.limiter, app.settings.general.frame_limit, frame.clock);
}

void init_viewport_renderer(App& app, Display_Size render_size) {
    app.frame_render.renderer = renderer::renderer_state_create(render_size.width, render_size.height);
}

void fini_viewport_renderer(App& app) {
    Frame_Render_State& frame = app.frame_render;
    if (app.simulator_ctx != nullptr) release_node_assets(app.simulator_ctx->sim_ctx, frame.node_assets);
    renderer::renderer_state_destroy(std::move(frame.renderer));
}

}  // namespace fumorant2
