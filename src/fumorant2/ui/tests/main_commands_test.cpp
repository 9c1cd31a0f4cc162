/*
 * Tests the main command handler by performing named commands in one harness frame, then checking
 * what they changed in the Main_Ui, the project, the settings and the platform state. The fixture
 * wires these into the Main_Ui before each test and builds the default panel layout. run()
 * performs its commands before ui_main_commands reads them, so the commands of one call act in the
 * same frame and in the listed order. The zoom arithmetic is checked both directly, through
 * zoomed_scale, and through the style the zoom commands produce.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/ui/main_commands.h"
#include "fumorant2/ui/panel_layout.h"
#include "tessel/harness/harness.h"
#include "tessel/shortcuts.h"

namespace fumorant2 {
namespace {

struct Commands_Fixture : ::testing::Test {
    tessel_harness::Harness h;
    App_Settings settings;
    Ui_Project project;
    tessel_sdl::Platform_State platform;
    Main_Ui ui;

    void SetUp() override {
        ui.project = &project;
        ui.settings = &settings;
        ui.platform = &platform;
        create_default_layout(&ui.panel_tree);
    }
    // One frame in which the commands were performed; the frame's result.
    bool run(std::initializer_list<std::string_view> commands) {
        h.begin_frame({});
        for (std::string_view c : commands) tessel::perform_shortcut(h.ctx(), c);
        const bool playing = ui_main_commands(h.ctx(), &ui);
        dialog_box::dialog_box(h.ctx(), &ui.dialog);
        h.end_frame();
        return playing;
    }
};

TEST(ZoomedScale, StaysWithinItsRange) {
    const struct {
        double scale;
        bool reset, in, out;
        double expected;
    } cases[] = {
        {2.3, false, true, false, 2.4}, {2.4, false, true, false, 2.4}, {0.5, false, false, true, 0.4},
        {1.7, true, true, false, 1.2},  {1.7, true, false, false, 1.0}, {1.0, false, true, true, 1.0},
    };
    // Worked cases: 2.3 zoomed in rises to 2.4, and 2.4 stays there. 0.5 zoomed out falls to 0.4.
    // A reset goes to 1.0 before a zoom in the same call, so 1.7 becomes 1.2, or 1.0 alone. In and
    // out together leave 1.0 as it was.
    for (const auto& c : cases)
        EXPECT_NEAR(zoomed_scale(c.scale, c.reset, c.in, c.out), c.expected, 1e-9) << c.scale;
}

TEST_F(Commands_Fixture, ZoomRescalesTheStyleFromTheDefault) {
    h.ctx()->default_style.size(tessel::Size_Id::Divider) = 1;
    h.ctx()->default_style.size(tessel::Size_Id::Height) = 30;
    // Three zoom-outs from 1.0 end at 0.4, the lowest scale in the cases above.
    for (int i = 0; i < 3; ++i) run({"zoom-out"});
    EXPECT_NEAR(h.ctx()->style.scale, 0.4, 1e-9);
    EXPECT_EQ(h.ctx()->style.size(tessel::Size_Id::Divider), 1) << "a size of 1 stays 1";
    // Sizes are taken from the default style times the scale: a height of 30 times 0.4 gives 12,
    // and after the reset and one zoom-in, 30 times 1.2 gives 36.
    EXPECT_EQ(h.ctx()->style.size(tessel::Size_Id::Height), 12);
    run({"reset-zoom", "zoom-in"});
    EXPECT_NEAR(h.ctx()->style.scale, 1.2, 1e-9);
    EXPECT_EQ(h.ctx()->style.size(tessel::Size_Id::Height), 36);
}

TEST_F(Commands_Fixture, PlaybackCommands) {
    project.playing = true;
    EXPECT_FALSE(run({"step-once"})) << "a step leaves the project paused";
    EXPECT_FALSE(project.playing);
    // A single step sets the simulation request to 3 and asks for one frame's time at 60 per
    // second.
    EXPECT_EQ(ui.simulation_request, 3);
    ASSERT_TRUE(ui.step_request_time);
    EXPECT_NEAR(*ui.step_request_time, 1.0 / 60.0, 1e-12);

    ui.export_tab_shown = true;
    EXPECT_FALSE(run({"pause"})) << "pause does nothing on the Export tab";
    EXPECT_TRUE(run({"force-play"}));
    project.time = 3;
    ui.simulation_request = 0;
    EXPECT_TRUE(run({"reset"})) << "nor does reset";
    EXPECT_EQ(project.time, 3);
    EXPECT_EQ(ui.simulation_request, 0);
    // Unlike reset, hard-reset still acts on the Export tab: the time goes back to 0, the
    // simulation request becomes 2, and the frame reports no playback.
    EXPECT_FALSE(run({"hard-reset"}));
    EXPECT_EQ(project.time, 0);
    EXPECT_EQ(ui.simulation_request, 2);

    ui.export_tab_shown = false;
    EXPECT_FALSE(run({"pause"}));
    EXPECT_TRUE(run({"toggle-timeline-recording"})) << "recording starts playback";
    EXPECT_TRUE(run({"toggle-timeline-recording"})) << "and stopping it leaves playback running";
    EXPECT_FALSE(project.recording);
}

TEST_F(Commands_Fixture, QuitAsksAboutUnsavedChanges) {
    project.unsaved_changes = true;
    run({"quit"});
    EXPECT_FALSE(platform.quit);
    EXPECT_EQ(ui.dialog.title, "Save Project");
    ASSERT_EQ(ui.dialog.buttons.size(), 3u);
    EXPECT_EQ(ui.dialog.buttons[2], "Don't Save");
    // The callbacks are called directly with button indices, without clicking the dialog.
    ui.dialog.callback(ui.dialog.user_data, 1);  // Cancel
    EXPECT_FALSE(platform.quit);
    ui.dialog.callback(ui.dialog.user_data, 0);  // Save, which fails here
    EXPECT_FALSE(platform.quit);
    ui.dialog.callback(ui.dialog.user_data, 2);  // Don't Save
    EXPECT_TRUE(platform.quit);

    // A fresh platform state, so a quit already recorded on the first state cannot satisfy the
    // expectation.
    tessel_sdl::Platform_State clean;
    ui.platform = &clean;
    project.unsaved_changes = false;
    run({"quit"});
    EXPECT_TRUE(clean.quit);
}

TEST_F(Commands_Fixture, FlagsPanelsAndWindows) {
    run({"toggle-debug"});
    EXPECT_FALSE(ui.debug_window_open) << "only with debug set in the configuration";
    settings.general.debug = true;
    run({"toggle-debug"});
    EXPECT_TRUE(ui.debug_window_open);

    run({"toggle-fullscreen-viewport"});
    // Each fullscreen command sets its own panel number, and a second toggle of the same command
    // sets it back to 0.
    EXPECT_EQ(ui.fullscreen_panel, 3);
    run({"toggle-fullscreen-graph"});
    EXPECT_EQ(ui.fullscreen_panel, 1);
    run({"toggle-fullscreen-graph"});
    EXPECT_EQ(ui.fullscreen_panel, 0);

    run({"open-preferences"});
    EXPECT_EQ(ui.pending_window_name, "Preferences");
    const bool shapes = project.show_shapes, snap = settings.timeline.snap_keys_to_frame;
    // Both toggles run in one frame; each flag must flip from whatever it started at.
    run({"toggle-viewport-shapes", "toggle-snap-keys-to-frame"});
    EXPECT_NE(project.show_shapes, shapes);
    EXPECT_NE(settings.timeline.snap_keys_to_frame, snap);

    run({"set-viewport-quality-high"});
    EXPECT_EQ(settings.viewport_render_quality, render_quality_presets[2]);
    run({"set-viewport-quality-low"});
    EXPECT_EQ(settings.viewport_render_quality, render_quality_presets[0]);
}

TEST_F(Commands_Fixture, LayoutCommandsSwitchSlots) {
    run({"switch-to-layout-3", "switch-to-layout-2"});
    // Both commands act in one frame, in order, so the one listed last sets the index.
    EXPECT_EQ(settings.ui.layout_index, 2) << "both run in order: the higher number wins";
    EXPECT_FALSE(settings.ui.layouts[1].empty());
}

TEST_F(Commands_Fixture, ResetCameraRestoresOnlyTheViewOfTheViewingCamera) {
    test_nodes::Project graph;
    project.graph = graph.ctx;
    auto* viewing = graph.add<nodes::Node_Camera>();
    auto* other = graph.add<nodes::Node_Camera>();
    const double distance = viewing->distance, fov = viewing->exposed.field_of_view;
    for (nodes::Node_Camera* camera : {viewing, other}) {
        camera->distance = distance + 5;
        camera->exposed.field_of_view = fov + 5;
    }
    project.current_camera_id = viewing->id;
    run({"reset-camera"});
    // Distance is restored on the camera being viewed, while field of view keeps its change and
    // the other camera keeps its distance.
    EXPECT_EQ(viewing->distance, distance);
    EXPECT_EQ(viewing->exposed.field_of_view, fov + 5) << "not a view parameter";
    EXPECT_EQ(other->distance, distance + 5);

    // An id that names no node falls back to the project's default camera.
    project.current_camera_id = 0;  // names no node: the project's own camera
    project.default_camera = other;
    run({"reset-camera"});
    EXPECT_EQ(other->distance, distance);
}

TEST_F(Commands_Fixture, SwitchToPreviousNodeGoesBackAndForth) {
    test_nodes::Project graph;
    project.graph = graph.ctx;
    graph.ctx->active_node_id = 11;
    // An empty frame after each change, so the handler sees 11 and then 22 as the active node.
    run({});
    graph.ctx->active_node_id = 22;
    run({});
    run({"switch-to-previous-node"});
    EXPECT_EQ(graph.ctx->active_node_id, 11u);
    // A second switch returns to 22, so the two nodes alternate.
    run({"switch-to-previous-node"});
    EXPECT_EQ(graph.ctx->active_node_id, 22u);
}

}  // namespace
}  // namespace fumorant2
