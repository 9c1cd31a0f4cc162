// The hooks start-up gives the toolkit, tried the way the program meets them: the main
// window's frame with Ctrl+Space over a docked panel, and a panel's rectangle asked for
// by name. (Increment and Save through its hook: frame_update_test.)

#include <gtest/gtest.h>

#include "fumorant2/app/seams.h"
#include "fumorant2/app/tests/app_fixture.h"
#include "fumorant2/app/toolkit_hooks.h"
#include "fumorant2/ui/panel_layout.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/link.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"

namespace fumorant2::testing {
namespace {

class Toolkit_Hooks : public App_Test {
protected:
    void SetUp() override {
        App_Test::SetUp();
        // The hooks go on the context before the first frame so that the main window frame and the
        // tests read this app's hooks; the default layout gives the panel tree its leaves, whose
        // rectangles exist only after a frame has laid them out.
        h.ctx()->hooks = toolkit_hooks(app);
        create_default_layout(&app.main_ui.panel_tree);
    }
    // Runs one frame of the main window with the mouse at `mouse`; a non-empty `command` is
    // performed before `main_window_frame`, so that frame handles it with the hover window already
    // set.
    void window_frame(std::array<int32_t, 2> mouse, std::string_view command = {}) {
        h.begin_frame({.mouse_pos = mouse});
        // The window system's frame makes the window under the mouse the hover window.
        h.ctx()->hover_window = tessel::get_window_by_id(h.ctx(), tessel::get_id(h.ctx(), "#root_window"), 0);
        if (!command.empty()) tessel::perform_shortcut(h.ctx(), command);
        main_window_frame(app);
        h.end_frame();
    }
    // Looks up the handle rectangle of the named panel's leaf; both `at` calls throw for an
    // unknown name or a tree not yet laid out, so call it only after a frame.
    tessel::Rect panel_rect(std::string_view name) {
        const tessel_panel_tree::Tree& tree = app.main_ui.panel_tree;
        return tree.handle_rects.at(tree.leaf_to_handle.at(panel_id(name)));
    }
};

TEST_F(Toolkit_Hooks, CtrlSpaceOverADockedPanelFillsTheWindowAndAgainRestoresIt) {
    // This first frame lays the panels out so `panel_rect` can find the graph panel's centre.
    window_frame({5, 5});
    const tessel::Rect graph = panel_rect("graph");
    const std::array<int32_t, 2> over_graph{graph.x + graph.w / 2, graph.y + graph.h / 2};
    // A frame with the pointer already over the graph panel comes before the command, so the
    // toggle sees that panel under the mouse.
    window_frame(over_graph);
    window_frame(over_graph, "toggle-fullscreen-under-mouse");
    EXPECT_EQ(app.main_ui.fullscreen_panel, 1);
    // The same toggle at the same place sets the value back to 0.
    window_frame(over_graph, "toggle-fullscreen-under-mouse");
    EXPECT_EQ(app.main_ui.fullscreen_panel, 0);
}

TEST_F(Toolkit_Hooks, APanelRectangleIsQueuedByName) {
    window_frame({5, 5});
    const tessel::Hooks& hooks = h.ctx()->hooks;
    h.begin_frame({});
    // A known name queues that panel's rectangle for the next `layout_next`; an unknown one
    // returns 0 and leaves an empty `Rect` to be taken.
    EXPECT_NE(hooks.queue_panel_rect(hooks.app, h.ctx(), "timeline"), 0u);
    EXPECT_EQ(tessel::layout_next(h.ctx()), panel_rect("timeline"));
    EXPECT_EQ(hooks.queue_panel_rect(hooks.app, h.ctx(), "no such panel"), 0u);
    EXPECT_EQ(tessel::layout_next(h.ctx()), tessel::Rect{});
    h.end_frame();
}

TEST_F(Toolkit_Hooks, TheManipulatorToolIsTheModeWhileANodeHasGizmos) {
    window_frame({5, 5});
    const tessel::Hooks& hooks = h.ctx()->hooks;
    app.main_ui.manipulator_mode = 2;
    // With active node id 0 the hook returns -1 whatever `manipulator_mode` holds; once a point
    // light is active it returns the mode, 2.
    current_project->graph->active_node_id = 0;
    EXPECT_EQ(hooks.manipulator_tool(hooks.app), -1);
    auto* light = static_cast<graph::Node*>(
        graph::new_node(&app.node_registry, graph::type_id_of<nodes::Node_Light_Point>));
    graph::add_node_without_selecting(current_project->graph, light);
    current_project->graph->active_node_id = light->id;
    EXPECT_EQ(hooks.manipulator_tool(hooks.app), 2);
}

TEST_F(Toolkit_Hooks, ALinkInOutsideTextNeverQuitsWritesOrEdits) {
    // Each command is followed as a link from outside text in a frame of its own, and none may be
    // performed; `pause` afterwards shows the link path itself still works.
    for (std::string_view command : {"force-quit", "quit", "project-save", "project-open", "project-new",
                                     "import-file", "export-all", "delete", "paste", "undo", "randomize-parameters"}) {
        h.begin_frame({});
        tessel::follow_link(h.ctx(), "shortcut://" + std::string(command), tessel::Text_Origin::Outside);
        EXPECT_FALSE(tessel::shortcut_performed(h.ctx(), command)) << command;
        h.end_frame();
    }
    h.begin_frame({});
    tessel::follow_link(h.ctx(), "shortcut://pause", tessel::Text_Origin::Outside);
    EXPECT_TRUE(tessel::shortcut_performed(h.ctx(), "pause")) << "a harmless command still works";
    h.end_frame();
}

}  // namespace
}  // namespace fumorant2::testing
