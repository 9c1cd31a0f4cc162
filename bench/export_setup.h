#pragma once
// The simulator as an export starts it: set up from the project at the project's export
// quality (for the Render node `render_node_id`, 0 for none), then its grid reset.

#include <cstdint>

#include "fumorant2/project/project.h"
#include "fumorant2/setup/simulation_setup.h"
#include "fumorant2/simulator/simulation_frame.h"

inline void start_simulator_for_export(const fumorant2::Project& project, fumorant_simulator::Context& ctx,
                                       uint64_t render_node_id) {
    const fumorant2::Project_Settings& settings = project.settings;
    fumorant2::Setup_Project setup{.root = project.graph};
    setup.view = {.view_mode = fumorant2::View_Mode::Export,
                  .export_quality = settings.export_quality,
                  .show_simulation = settings.show_simulation,
                  .show_shapes = settings.show_shapes,
                  .view_upscale = settings.view_upscale,
                  .accelerator = settings.accelerator,
                  .mip_accelerator = settings.mip_accelerator,
                  .current_render_node_id = render_node_id};
    fumorant2::Setup_State state;
    fumorant2::do_simulation_setup(setup, ctx, state);
    ctx.sim_ctx.should_hard_reset = true;
    fumorant_simulator::do_simulation(ctx, fumorant_simulator::Draw_Mode::No_Render, 0);
    ctx.sim_ctx.should_hard_reset = false;
}
