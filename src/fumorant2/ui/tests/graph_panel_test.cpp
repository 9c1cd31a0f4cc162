#include "fumorant2/ui/graph_panel.h"

#include <gtest/gtest.h>

#include "fumorant2/nodes/render.h"
#include "fumorant2/serialize/graph_reader.h"
#include "fumorant2/serialize/graph_writer.h"
#include "fumorant2/ui/tests/left_click.h"
#include "fumorant2/ui/tests/main_ui_fixture.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/shortcuts.h"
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
        left_click([this](const tessel_harness::Frame_Input& input) { frame(input); }, at);
    }
    void settle() {
        frame({.mouse_pos = {-10, -10}});
        frame({.mouse_pos = {-10, -10}});
    }
    const tessel_graph_graph::Graph_Editor_State* editor() { return graph_editor(); }
    tessel::Rect rect_of(const void* item) { return editor()->rects_cache.at(item); }
    std::array<int32_t, 2> pin_icon(const graph::Pin* pin, bool output) {
        const tessel::Rect r = rect_of(pin);
        return {output ? r.x + r.w - r.h / 2 : r.x + r.h / 2, r.y + r.h / 2};
    }
    std::array<int32_t, 2> header_of(const graph::Node* node) {
        const tessel::Rect r = rect_of(node);
        return {r.x + r.w / 3, r.y + 3};
    }
    void drag(std::array<int32_t, 2> from, std::array<int32_t, 2> to) {
        frame({.mouse_pos = from});
        frame({.mouse_pos = from});
        frame({.mouse_pos = from, .pressed = {Mouse_Button::Left}});
        frame({.mouse_pos = to, .down = {Mouse_Button::Left}});
        frame({.mouse_pos = to, .down = {Mouse_Button::Left}});
        frame({.mouse_pos = to, .released = {Mouse_Button::Left}});
    }
    // The header toggle of a node's box as the editor drew it last.
    std::array<int32_t, 2> toggle_of(const graph::Node* node) {
        const tessel::Rect r = rect_of(node);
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

size_t link_count(const graph::Context* ctx) {
    size_t count = 0;
    for (const graph::Node* node : ctx->nodes)
        for (const graph::Output_Pin* output : node->outputs) count += output->raw_links.size();
    return count;
}

// A shape feeding an emitter through a transform: a drag from the shape's output onto the
// emitter's input adds the direct link (replacing is allowed while dragging, the strict
// rules refuse it), the saved graph reads back with all three links, and a double-click
// on the input takes both of its links away.
TEST_F(Graph_Panel, LinksMadeAndRemovedByThePointerReachTheProjectGraph) {
    auto* shape = graph.add<nodes::Node_Shape_Primitive>();
    auto* transform = graph.add<nodes::Node_Shape_Transform>();
    auto* emitter = graph.add<nodes::Node_Emitter>();
    transform->pos = {250, 0};
    emitter->pos = {500, 120};
    graph::Input_Pin* shapes_in = graph::find_input_pin_by_label(emitter, "Shapes");
    graph::link_pin(shape->outputs[0], graph::find_input_pin_by_label(transform, "Shapes"));
    graph::link_pin(transform->outputs[0], shapes_in);
    settle();
    settle();

    drag(pin_icon(shape->outputs[0], true), pin_icon(shapes_in, false));
    EXPECT_EQ(graph::linked_real_pins(shapes_in),
              (std::vector<graph::Pin*>{transform->outputs[0], shape->outputs[0]}));
    EXPECT_EQ(link_count(graph.ctx), 3u);

    const serialize::Bytes bytes = serialize::graph_context_to_bytes(graph.ctx, false);
    serialize::Reader reader;
    ASSERT_EQ(serialize::reader_init_from_bytes(reader, bytes.span()), serialize::Reader_Error::None);
    const serialize::Graph_Read read = serialize::reader_to_graph_context(reader, graph.registry, {0, 0}, nullptr);
    ASSERT_NE(read.ctx, nullptr);
    EXPECT_EQ(link_count(read.ctx), 3u);
    graph::delete_context(read.ctx, true);

    frame({.mouse_pos = pin_icon(shapes_in, false)});
    frame({.mouse_pos = pin_icon(shapes_in, false)});
    h.ctx()->io.click_count = 2;
    frame({.mouse_pos = pin_icon(shapes_in, false), .pressed = {Mouse_Button::Left}});
    frame({.mouse_pos = pin_icon(shapes_in, false), .released = {Mouse_Button::Left}});
    h.ctx()->io.click_count = 1;
    EXPECT_TRUE(shapes_in->raw_links.empty());
    EXPECT_EQ(link_count(graph.ctx), 1u);
}

TEST_F(Graph_Panel, SelectedNodeIsTheProjectsActiveNodeAndOpensItsParameters) {
    auto* shape = graph.add<nodes::Node_Shape_Primitive>();
    auto* emitter = graph.add<nodes::Node_Emitter>();
    emitter->pos = {300, 0};
    settle();
    click(header_of(emitter));
    EXPECT_EQ(graph.ctx->active_node_id, emitter->id);
    EXPECT_EQ(emitter->z_index, graph.ctx->top_z_index);
    tessel::perform_shortcut(h.ctx(), "edit-parameters");
    settle();
    EXPECT_EQ(ui.pending_window_name, std::string(emitter->info->label) + "###parameters:" + std::to_string(emitter->id));

    // The header's search box: typing selects the matches.
    ui.graph_search_text = "shape";
    tessel::perform_shortcut(h.ctx(), "search");
    settle();
    settle();
    EXPECT_EQ(graph.ctx->active_node_id, shape->id);
}

}  // namespace
}  // namespace fumorant2
