/*
 * Tests the per-frame simulation setup and the grid rules it applies. The Scene_Graph fixture
 * builds the smallest accepted node project, a Scene fed by Shading and Simulation, and its run()
 * hands the same settings, GPU context and Setup_State to do_simulation_setup, so each call is one
 * frame and the state carries from frame to frame. The grid tests call round_up_voxel_count and
 * update_simulation_grid directly on a node; the setup tests read what a frame left in gpu.sim_ctx
 * and gpu.shading_ctx.
 */
#include "fumorant2/setup/simulation_setup.h"

#include <gtest/gtest.h>

#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_force_vorticles.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/setup/simulation_grid.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;

// Shading and Simulation feeding the Scene: the smallest graph the setup accepts.
struct Scene_Graph {
    // Must stay the first member: the node pointers below are initialised from it, and members are
    // built in declaration order.
    test_nodes::Project project;
    nodes::Node_Scene* scene = project.add<nodes::Node_Scene>();
    nodes::Node_Simulation* sim = project.add<nodes::Node_Simulation>();
    nodes::Node_Shading* shading = project.add<nodes::Node_Shading>();
    // The context and the state outlive each run(), which is how a second run() sees the first
    // frame's results.
    fs::Context gpu{};
    Setup_State state{};
    // With a timestep of 30, this loop region of 1 to 2 becomes loop bounds of 30 and 60 steps in
    // the record.
    Setup_Project settings{.root = project.ctx, .loop_region = {1, 2}, .playing = true};

    Scene_Graph() {
        test_nodes::link(shading, 0, graph::find_input_pin_by_label(scene, "Shading"));
        test_nodes::link(sim, 0, graph::find_input_pin_by_label(scene, "Volume"));
        sim->timestep = 30;
    }
    void run() { do_simulation_setup(settings, gpu, state); }
};

TEST(SimulationGrid, VoxelCountsRoundUpToWholeWorkGroups) {
    // Counts go up to whole groups of 32, and at least one group: 40 and 33 give 64, 100 gives
    // 128, and 0 and -5 give 32. A fraction is cut down first, so 32.9 gives 32, not 64.
    const std::pair<double, double> cases[] = {{40, 64}, {33, 64}, {100, 128}, {0, 32}, {32, 32}, {32.9, 32}, {-5, 32}};
    for (auto [requested, expected] : cases) EXPECT_EQ(round_up_voxel_count(requested), expected) << requested;
}

TEST(SimulationGrid, RequestAppliesOnceAndZeroFollowsTheRules) {
    nodes::Node_Simulation sim{};
    sim.requested_num_voxels = {40, 33, 100};
    sim.requested_voxel_size = 0.5;
    sim.should_apply_new_resolution = true;
    sim.zero_position_x = fs::Zero_Positioning::Min;
    sim.zero_position_y = fs::Zero_Positioning::Center;
    sim.zero_position_z = fs::Zero_Positioning::Max;
    sim.transform.position = {1, 2, 3};
    // The rounded counts apply only because should_apply_new_resolution is set, and the call
    // clears it.
    update_simulation_grid(sim);
    EXPECT_EQ(sim.num_voxels, (std::array<double, 3>{64, 64, 128}));
    EXPECT_FALSE(sim.should_apply_new_resolution);
    // At a voxel size of 0.5, the extents are 32, 32 and 64 units. Min gives 0 - 1, Center gives
    // 32 / 2 - 2 and Max gives 64 - 3, so the node's position is taken off each zero point.
    EXPECT_EQ(sim.zero_position_in_units, (std::array<double, 3>{-1, 16 - 2, 64 - 3}));
    // A new request without the apply flag leaves the grid as it was.
    sim.requested_num_voxels = {256, 256, 256};
    update_simulation_grid(sim);
    EXPECT_EQ(sim.num_voxels[0], 64);
}

TEST(SimulationSetup, NeedsOneSceneWithSimulationAndShading) {
    {
        Scene_Graph two_scenes;
        // A second Scene node is one too many, so nothing is set up: no shading and no initialised
        // step.
        two_scenes.project.add<nodes::Node_Scene>();
        two_scenes.run();
        EXPECT_FALSE(two_scenes.gpu.shading_ctx.has_shading);
        EXPECT_FALSE(two_scenes.state.step.initialised);
    }
    Scene_Graph unshaded;  // the node types serve one project at a time
    // With the Shading pin empty, the scene has no shading even though the Simulation is still
    // linked.
    graph::unlink_all(graph::find_input_pin_by_label(unshaded.scene, "Shading"));
    unshaded.run();
    EXPECT_FALSE(unshaded.gpu.shading_ctx.has_shading);
}

TEST(SimulationSetup, FirstFrameSetsUpAndResetsHard) {
    Scene_Graph g;
    g.sim->requested_num_voxels = {40, 33, 100};
    g.sim->requested_voxel_size = 0.1f;
    g.sim->should_apply_new_resolution = true;
    g.sim->transform.position = {1, 0, 0};
    g.sim->collision_fudge = 25;
    // A header line and one entry line, which the record holds as a single parsed entry.
    g.settings.projection_recipe = "Projection:\n0 Corner 2 0.9\n";
    g.run();
    const auto& ctx = g.gpu.sim_ctx;
    EXPECT_TRUE(g.gpu.shading_ctx.has_shading);
    EXPECT_TRUE(ctx.sim_connect);
    EXPECT_FALSE(ctx.vol_connect);
    // The record's integer counts come from the same rounding as the grid test: 40, 33 and 100
    // give 64, 64 and 128.
    EXPECT_EQ(ctx.num_voxels, (std::array<int64_t, 3>{64, 64, 128}));
    EXPECT_FLOAT_EQ(ctx.collision_fudge, 0.75f);
    EXPECT_EQ(ctx.projection_recipe.size(), 1u);
    EXPECT_TRUE(ctx.should_hard_reset);
    EXPECT_EQ(ctx.loop_bounds, (std::array<int64_t, 2>{30, 60}));
    // The hard reset rolled the transforms: nothing moves between the two frames.
    EXPECT_EQ(g.sim->previous_transform.position, g.sim->transform.position);
    // The second frame steps once and no longer resets, on the same context the reference above
    // reads.
    g.run();
    EXPECT_FALSE(ctx.should_hard_reset);
    EXPECT_EQ(ctx.steps, 1);
}

TEST(SimulationSetup, DrawnParticleEmitterSetsTheRenderingModeAndItsRecord) {
    Scene_Graph g;
    auto* emitter = g.project.add<nodes::Node_Particles_Emitter>();
    // The emitter is switched on and drawn, and linked below to the Simulation's Emitters pin,
    // which is what puts particles and the experimental particle mode into the record.
    emitter->on = emitter->part_render = true;
    emitter->part_emission_rate = 40;
    test_nodes::link(emitter, 0, graph::find_input_pin_by_label(g.sim, "Emitters"));
    g.run();
    const auto& ctx = g.gpu.sim_ctx;
    EXPECT_TRUE(ctx.particles_data.has_particles);
    EXPECT_EQ(ctx.particles_data.main_rendering_mode, fs::Main_Rendering_Mode::Particles_Experimental);
    ASSERT_EQ(ctx.particles_emitters_data.size(), 1u);
    EXPECT_FLOAT_EQ(ctx.particles_emitters_data[0].part_emission_rate, 40);
}

TEST(SimulationSetup, VorticlesRunWhenLinkedAndShowFromTheNextFrame) {
    Scene_Graph g;
    auto* vorticles = g.project.add<nodes::Node_Force_Vorticles>();
    test_nodes::link(vorticles, 0, graph::find_input_pin_by_label(g.sim, "Forces"));
    vorticles->vorticles_active = vorticles->vorticles_view = true;
    vorticles->vorticles_count = 16;
    // Showing the vorticles also needs their node to be the active one; making the Simulation
    // active later hides them again.
    g.project.ctx->active_node_id = vorticles->id;
    // The reference stays valid across the runs because g owns the context for the whole test.
    const auto& ctx = g.gpu.sim_ctx;
    g.run();
    EXPECT_TRUE(ctx.vorticles_active);
    EXPECT_EQ(ctx.vorticles_count, 16);
    EXPECT_FALSE(ctx.debug_data.show_vorticles);  // the pool has not run yet
    g.run();
    EXPECT_TRUE(ctx.debug_data.show_vorticles);
    g.project.ctx->active_node_id = g.sim->id;
    g.run();
    EXPECT_FALSE(ctx.debug_data.show_vorticles);
}

}  // namespace
}  // namespace fumorant2
