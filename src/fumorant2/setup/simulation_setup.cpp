/*
 * Runs the whole per-frame setup in a fixed order. It finds the setup nodes, fits and updates the
 * grid, fills shading and particle switches, copies the parameters and decides the step. It then
 * resets transforms and particles if needed, scans shapes and forces and fills the render
 * uniforms. Problems from each stage are gathered into one list that replaces the graph's node
 * errors at the end. Later stages read fields written by earlier ones, such as the voxel size,
 * time and reset flag, so the order cannot be changed freely.
 */
#include "fumorant2/setup/simulation_setup.h"

#include "fumorant2/nodes/node_volume.h"
#include "fumorant2/nodes/node_ground.h"
#include "fumorant2/setup/curve_textures.h"
#include "fumorant2/setup/curve_values.h"
#include "fumorant2/setup/gradient_textures.h"
#include "fumorant2/setup/graph_queries.h"
#include "fumorant2/setup/particle_emitters_setup.h"
#include "fumorant2/setup/particle_reset.h"
#include "fumorant2/setup/previous_transforms.h"
#include "fumorant2/setup/render_node_settings.h"
#include "fumorant2/setup/render_uniforms.h"
#include "fumorant2/setup/setup_nodes.h"
#include "fumorant2/setup/shading_setup.h"
#include "fumorant2/setup/shape_depth_problems.h"
#include "fumorant2/setup/shape_setup.h"
#include "fumorant2/setup/simulation_grid.h"
#include "fumorant2/setup/simulation_parameters.h"
#include "fumorant2/setup/update_particle_shapes.h"
#include "fumorant2/setup/vector_field_upload.h"
#include "fumorant2/setup/vorticles_setup.h"
#include "graph/walks.h"

namespace fumorant2 {

namespace {

// The distance of the last Ground node in the list, 0 without one.
double last_ground_distance(std::span<graph::Node* const> connected) {
    double d = 0;
    for (graph::Node* node : connected)
        if (auto* ground = typed_node<nodes::Node_Ground>(node)) d = ground->ground_distance;
    return d;
}

// The vorticle debug view: the graph's active node is a vorticles node that shows its
// pool, and the pool ran last frame.
bool shows_vorticles(graph::Context& root, bool was_active) {
    // `was_active` is the pool state left from the previous frame, since setup_vorticles refreshes
    // it only later in the setup.
    graph::Node* node = graph::find_node_by_id(&root, root.active_node_id);
    const auto* vorticles = was_active && node ? typed_node<nodes::Node_Force_Vorticles>(node) : nullptr;
    return vorticles && vorticles->vorticles_active && vorticles->vorticles_view;
}

void fill_render_uniforms(const Setup_Project& project, fumorant_simulator::Context& sim, const Setup_Nodes& found,
                          std::span<graph::Node* const> connected) {
    auto& ctx = sim.sim_ctx;
    const bool show = project.view.show_simulation;
    const double d = last_ground_distance(connected);
    setup_gradient_textures(sim, found.scene, found.shading);
    advance_frame_counters(ctx);
    fill_postprocess_uniforms(ctx, *found.scene);
    fill_raymarch_uniforms(ctx, {.scene = *found.scene,
                                 .shading = *found.shading,
                                 .sim = *found.sim,
                                 .show_simulation = show,
                                 .vol_connect = found.vol_connect,
                                 .ground_distance = d});
    if (found.volume)
        fill_masking_uniforms(ctx.masking_uniforms, *graph::node_as<nodes::Node_Volume>(found.volume), *found.sim,
                              show, d);
    setup_render_quality(ctx, project.view, *found.sim, *found.scene);
    if (nodes::Node_Render* render = current_render_node(*project.root, project.view.current_render_node_id))
        apply_render_node_settings(ctx, *render);
    upload_curve_rows(sim, connected);
    for (graph::Node* node : connected)
        if (auto* shape = typed_node<nodes::Node_Shape_Particles>(node)) sample_life_curves(*shape);
}

}  // namespace

void do_simulation_setup(const Setup_Project& project, fumorant_simulator::Context& sim, Setup_State& state) {
    auto found = find_setup_nodes(*project.root);
    // Without the required nodes, the node errors are cleared and nothing else is written, so the
    // step runs on last frame's records.
    if (!found) {
        nodes::set_node_errors(project.root, {});
        return;
    }
    auto& ctx = sim.sim_ctx;
    ctx.vol_connect = found->vol_connect;
    ctx.sim_connect = found->sim_connect;
    ctx.part_connect = has_particle_emitter_input(found->sim);

    std::vector<nodes::Node_Problem> problems;
    // Each stage returns its own vector, which is moved onto the end of the shared list.
    auto note = [&problems](std::vector<nodes::Node_Problem> more) {
        problems.insert(problems.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    // A grid refusal is checked before the grid update applies any pending resolution.
    if (auto refusal = keep_fitted_grid(*found->sim, sim, state.grid)) problems.push_back(std::move(*refusal));
    update_simulation_grid(*found->sim);
    setup_shading_context(sim.shading_ctx, *found->shading, found->vol_connect);
    setup_lights(sim.shading_ctx, *project.root, found->shading, found->scene);
    setup_sky_and_ground(sim.shading_ctx, found->scene);
    setup_density_display(ctx, *found->shading);
    Particle_Connections particles{
        .vol_connect = found->vol_connect, .part_connect = ctx.part_connect, .sim_connect = found->sim_connect};
    find_particle_emitter_switches(*found->sim, particles);
    ctx.particles_data = particles_data_for(particles, *found->sim);

    ctx.debug_data.show_vorticles = shows_vorticles(*project.root, ctx.vorticles_active);
    ctx.debug_data.show_masking = project.show_masking;
    ctx.debug_data.in_debugger = project.volume_viewer;
    copy_simulation_parameters(ctx, *found->sim, *found->scene,
                               projection_recipe_for(state.recipe, project.projection_recipe));
    setup_quality_switches(ctx, project.view, ctx.particles_data.has_particles);
    setup_vorticles(ctx, found->vorticles, *found->sim);

    Step_Inputs inputs{.loop_region = project.loop_region, .playing = project.playing};
    // The step is decided before any reset work, because the reset and particle lines below read
    // should_hard_reset.
    decide_step(ctx, *found->sim, inputs, state.step);
    setup_vector_field(sim, *project.root);
    if (found->volume) ctx.volume_post_process = graph::node_as<nodes::Node_Volume>(found->volume)->volume_post_process;
    // The transforms are rolled on a hard reset so that nothing appears to move between the two
    // frames.
    if (ctx.should_hard_reset) store_previous_transforms(*project.root);
    setup_view(sim, *project.root, project.view);
    if (ctx.should_hard_reset) reset_particle_state(sim, *project.root);
    do_update_particles(*project.root, sim);

    std::vector<graph::Node*> connected;
    // The walk goes upstream from the Scene node without duplicates, so each feeding node appears
    // once and the emitter and collider limits count distinct nodes.
    graph::get_all_connected_graph_nodes_no_duplicate(found->scene, graph::Search_Direction::Upstream, &connected,
                                                      false);
    // Before the records that name curve rows are written.
    note(number_curve_rows(sim, connected));
    // The clock is built after decide_step and copy_simulation_parameters, so it holds this
    // frame's time, timestep and voxel size.
    const Shape_Clock clock{ctx.simulation_time, ctx.timestep, ctx.voxel_size};
    note(setup_emitters_colliders_forces(ctx, {found->sim, connected, found->volume, clock}));
    setup_particle_emitters(ctx, *found->sim, clock);
    note(particle_mask_depth_problems(*found->sim));
    fill_render_uniforms(project, sim, *found, connected);
    // Node errors are set once, with every problem gathered above, replacing those of the previous
    // frame.
    nodes::set_node_errors(project.root, problems);
}

}  // namespace fumorant2
