// An export asked for inside the main window's frame (the menu's "Export...", a node's
// "Export Now") restarts the paused project from its first frame and plays it: the
// window's copy of the playback, written back at the frame's end, keeps the restart.

#include <gtest/gtest.h>

#include "fumorant2/app/seams.h"
#include "fumorant2/app/tests/app_fixture.h"
#include "fumorant2/export/export.h"
#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/project/default_scene.h"
#include "fumorant2/simulator/tests/gl_fixture.h"
#include "graph/walks.h"
#include "tessel/graph/graph/bulk.h"
#include "fumorant2/ui/panel_layout.h"
#include "tessel/shortcuts.h"

namespace fumorant2::testing {
namespace {

// The run's read-back buffers are GL buffers.
class Main_Window_Export : public App_Test_On<fumorant_simulator::Simulator_Gl_Test> {
protected:
    void SetUp() override {
        App_Test_On::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        delete_project(current_project);
        // The built-in scene with its Render node as the only exporter.
        current_project = make_default_scene(&app.node_registry, app.settings.general);
        graph::Context* g = current_project->graph;
        tessel_graph_graph::remove_node(g, graph::find_unique_node_of_type<nodes::Node_Export_VDB>(g));
        tessel_graph_graph::remove_node(g, graph::find_unique_node_of_type<nodes::Node_Export_Particles>(g));
        auto* render = graph::find_unique_node_of_type<nodes::Node_Render>(g);
        render->directory = dir.path();
        render->filename = "picture_####";
        create_default_layout(&app.main_ui.panel_tree);
    }
    void TearDown() override {
        export_cancel(&app.exports);
        App_Test_On::TearDown();
    }
};

TEST_F(Main_Window_Export, TheRunPlaysFromTheFirstFrameAfterTheWindowsFrame) {
    current_project->playing = false;
    current_project->time = 2.5;
    h.begin_frame({});
    tessel::perform_shortcut(h.ctx(), "export-all");
    main_window_frame(app);
    h.end_frame();
    ASSERT_TRUE(app.exports.state.running) << app.main_ui.dialog.heading << ": " << app.main_ui.dialog.message;
    EXPECT_TRUE(current_project->playing) << "the run waits, paused, for a Resume";
    EXPECT_EQ(current_project->time, 0);
}

}  // namespace
}  // namespace fumorant2::testing
