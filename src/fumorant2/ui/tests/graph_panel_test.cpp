#include "fumorant2/ui/graph_panel.h"

#include <gtest/gtest.h>

#include "fumorant2/nodes/render.h"
#include "fumorant2/ui/tests/main_ui_fixture.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/state.h"

namespace fumorant2 {
namespace {

using tessel::Mouse_Button;

struct Graph_Panel : Main_Ui_Fixture {

    void frame(const tessel_harness::Frame_Input& input) {
        h.begin_frame(input);
        tessel::queue_rect(h.ctx(), {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT});
        ui_graph_panel(h.ctx(), &ui, nullptr);
        h.end_frame();
    }
    void click(std::array<int32_t, 2> at) {
        frame({.mouse_pos = at});
        frame({.mouse_pos = at});
        frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}});
        frame({.mouse_pos = at, .released = {Mouse_Button::Left}});
    }
    // The header toggle of a node's box as the editor drew it last.
    std::array<int32_t, 2> toggle_of(const graph::Node* node) {
        // The editor runs in the scope of the panel's section header.
        const uint64_t section_scope =
            tessel::hash_label(tessel::hash_label(tessel::FNV_OFFSET_BASIS, "graph"), "#section");
        const uint64_t editor_scope = tessel::hash_u64(section_scope, graph.ctx->id);
        const tessel::Basic stored = tessel::get_state(h.ctx(), tessel::hash_label(editor_scope, "#graph_ctx"), {});
        const auto* state = static_cast<tessel_graph_graph::Graph_Editor_State*>(std::get<void*>(stored));
        const tessel::Rect r = state->rects_cache.at(node);
        const tessel::Style& style = h.ctx()->style;
        const int32_t header = style.size(tessel::Size_Id::Spacing_Y) + style.size(tessel::Size_Id::Height);
        return {r.x + r.w - header / 2, r.y + header / 2};
    }
};

TEST_F(Graph_Panel, CurrentNodesAreTheViewCameraAndTheChosenOrLastRender) {
    using Current = std::unordered_map<graph::Type_Id, graph::Node*>;
    const graph::Type_Id camera = graph::type_id_of<nodes::Node_Camera>, render = graph::type_id_of<nodes::Node_Render>;
    EXPECT_EQ(current_graph_nodes(project), (Current{{camera, default_camera}, {render, nullptr}}));

    auto* first = graph.add<nodes::Node_Render>();
    auto* last = graph.add<nodes::Node_Render>();
    auto* node_camera = graph.add<nodes::Node_Camera>();
    EXPECT_EQ(current_graph_nodes(project)[render], last);
    project.current_render_node_id = first->id;
    project.current_camera_id = node_camera->id;
    EXPECT_EQ(current_graph_nodes(project), (Current{{camera, node_camera}, {render, first}}));
}

TEST_F(Graph_Panel, HeaderTogglesMakeARenderOrCameraCurrent) {
    auto* first = graph.add<nodes::Node_Render>();
    auto* second = graph.add<nodes::Node_Render>();
    second->pos = {0, 300};
    auto* camera = graph.add<nodes::Node_Camera>();
    camera->pos = {300, 0};
    frame({});
    frame({});

    click(toggle_of(first));
    EXPECT_EQ(project.current_render_node_id, first->id);
    click(toggle_of(first));  // already current: none chosen
    EXPECT_EQ(project.current_render_node_id, 0u);

    click(toggle_of(camera));
    EXPECT_EQ(project.current_camera_id, camera->id);
    click(toggle_of(camera));  // back to the project's own camera
    EXPECT_EQ(project.current_camera_id, default_camera->id);
}

}  // namespace
}  // namespace fumorant2
