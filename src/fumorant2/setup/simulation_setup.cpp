#include "fumorant2/setup/simulation_setup.h"

#include "fumorant2/nodes/node_volume.h"
#include "fumorant2/setup/previous_transforms.h"
#include "fumorant2/setup/setup_nodes.h"
#include "fumorant2/setup/shape_setup.h"
#include "fumorant2/setup/simulation_grid.h"
#include "fumorant2/setup/simulation_parameters.h"
#include "graph/walks.h"
#include "runtime/log.h"

namespace fumorant2 {

void do_simulation_setup(const Setup_Project& project, fumorant_simulator::Context& sim, Setup_State& state) {
    auto found = find_setup_nodes(*project.root);
    if (!found) return;
    auto& ctx = sim.sim_ctx;
    ctx.vol_connect = found->vol_connect;
    ctx.sim_connect = found->sim_connect;
    ctx.part_connect = false;  // no particle emitter node type exists yet

    update_simulation_grid(*found->sim);
    sim.shading_ctx.has_shading = true;

    ctx.debug_data.show_vorticles = false;  // no vorticles node type exists yet
    ctx.debug_data.show_masking = project.show_masking;
    ctx.debug_data.in_debugger = project.volume_viewer;
    copy_simulation_parameters(ctx, *found->sim, *found->scene,
                               projection_recipe_for(state.recipe, project.projection_recipe));
    ctx.vorticles_active = false;

    Step_Inputs inputs{.loop_region = project.loop_region, .playing = project.playing};
    decide_step(ctx, *found->sim, inputs, state.step);
    if (found->volume) ctx.volume_post_process = graph::node_as<nodes::Node_Volume>(found->volume)->volume_post_process;
    if (ctx.should_hard_reset) store_previous_transforms(*project.root);

    std::vector<graph::Node*> connected;
    graph::get_all_connected_graph_nodes_no_duplicate(found->scene, graph::Search_Direction::Upstream, &connected,
                                                      false);
    const Shape_Clock clock{ctx.simulation_time, ctx.timestep, ctx.voxel_size};
    auto problems = setup_emitters_colliders_forces(ctx, {found->sim, connected, found->volume, clock});
    if (problems != state.shape_problems)
        for (const std::string& problem : problems) runtime::log_warn("{}", problem);
    state.shape_problems = std::move(problems);
}

}  // namespace fumorant2
