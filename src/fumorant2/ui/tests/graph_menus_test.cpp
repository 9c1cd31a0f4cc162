// The graph panel's menus over the program's own node types: a node made from the
// add-node search where the user right-clicked, read back from the saved graph, and a node
// deleted from its menu.

#include <gtest/gtest.h>

#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/serialize/graph_reader.h"
#include "fumorant2/serialize/graph_writer.h"
#include "fumorant2/ui/graph_panel.h"
#include "fumorant2/ui/tests/main_ui_fixture.h"
#include "graph/graph.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/input.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/search.h"
#include "tessel/state.h"
#include "tessel/window.h"

namespace fumorant2 {
namespace {

using tessel::Key;
using tessel::Mouse_Button;
using Point = std::array<int32_t, 2>;

// Drives ui_graph_panel through the harness and finds menus and nodes by the graph editor's ids
// and rect cache.
struct Graph_Menus : Main_Ui_Fixture {
    tessel::Window* next_hover = nullptr;

    // The harness's window is always the hover window; the window that offered itself under
    // the mouse last frame (a menu) takes it, as the window system does.
    void frame(const tessel_harness::Frame_Input& input) {
        h.begin_frame(input);
        tessel::Context* c = h.ctx();
        c->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        // Only a window still open takes the hover, so a menu closed last frame hands it back to
        // the harness window.
        if (next_hover != nullptr && next_hover->open) c->hover_window = next_hover;
        c->pending_hover_window = nullptr;
        tessel::queue_rect(c, {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT});
        ui_graph_panel(c, &ui, nullptr);
        next_hover = c->pending_hover_window;
        h.end_frame();
    }
    void frame_at(Point at) { frame({.mouse_pos = at}); }
    // Two frames at the spot let the hover settle on the window and then the item; press and
    // release follow in frames of their own.
    void click(Point at, Mouse_Button button = Mouse_Button::Left) {
        frame_at(at);
        frame_at(at);
        frame({.mouse_pos = at, .pressed = {button}});
        frame({.mouse_pos = at, .released = {button}});
    }
    // Two frames with the mouse off-screen fill the editor's rect cache without hovering anything.
    void settle() {
        frame_at({-10, -10});
        frame_at({-10, -10});
    }
    uint64_t canvas_scope() const { return tessel::hash_label(graph_editor_scope(), "#node_graph"); }
    const tessel_graph_graph::Graph_Editor_State* editor() { return graph_editor(); }
    tessel::Rect rect_of(const void* item) { return editor()->rects_cache.at(item); }
    tessel::Window* menu(std::string_view name) {
        // With No_Create, a menu never opened gives null instead of a new window.
        return tessel::get_window_by_id(h.ctx(), tessel::hash_label(canvas_scope(), name), tessel::No_Create);
    }
    // The text is cleared after one frame so it is entered once; a second frame follows with no
    // new text.
    void type(std::string_view text, Point at) {
        tessel::input_text(h.ctx(), text);
        frame_at(at);
        h.ctx()->io.text.clear();
        frame_at(at);
    }
    // Rests on each row of the open menu until the row labelled `label` has the hover,
    // then clicks it.
    bool choose(std::string_view name, std::string_view label) {
        const uint64_t id = tessel::hash_label(tessel::hash_label(canvas_scope(), name), label);
        const int32_t row = h.ctx()->style.size(tessel::Size_Id::Menu_Item_Height);
        frame_at(h.ctx()->io.mouse_pos);
        for (int32_t i = 0; menu(name) != nullptr && i * row < menu(name)->rect.h; ++i) {
            const tessel::Rect r = menu(name)->rect;
            const Point at{r.x + 30, r.y + i * row + row / 2};
            frame_at(at);
            frame_at(at);
            if (h.ctx()->hover_id != id) continue;
            click(at);
            return true;
        }
        return false;
    }
};

TEST_F(Graph_Menus, ANodeFromTheSearchLandsWhereTheUserClickedAndDeletesFromItsMenu) {
    auto* shape = graph.add<nodes::Node_Shape_Primitive>();
    graph.add<nodes::Node_Collider>()->pos = {250, 0};
    settle();
    const tessel::Rect shape_box = rect_of(shape);
    // The spot is 60 px left of and below the shape's box, on empty canvas; the asserts keep it on
    // screen.
    const Point at{shape_box.x - 60, shape_box.y + shape_box.h + 60};
    ASSERT_GT(at[0], 0);
    ASSERT_LT(at[1], tessel_harness::Harness::HEIGHT);

    click(at, Mouse_Button::Right);
    ASSERT_NE(menu("#empty_space_menu"), nullptr);
    ASSERT_TRUE(menu("#empty_space_menu")->open);
    type("Collider", at);
    frame({.mouse_pos = at, .keys_pressed = {Key::Return}});
    ASSERT_EQ(graph.ctx->nodes.size(), 3u);
    graph::Node* made = graph.ctx->nodes.back();
    EXPECT_EQ(made->info->type, graph::type_id_of<nodes::Node_Collider>);
    EXPECT_EQ(graph.ctx->active_node_id, made->id);
    const double scale = editor()->scale;
    // The click's offset from the shape's on-screen corner is divided by the editor scale, so at
    // scale 2 an offset of 120 px becomes 60 graph units.
    const std::array<double, 2> expected{(at[0] - shape_box.x) / scale, (at[1] - shape_box.y) / scale};
    EXPECT_NEAR(made->pos[0], expected[0], 1e-6);
    EXPECT_NEAR(made->pos[1], expected[1], 1e-6);

    // What the project writer keeps of it.
    const serialize::Bytes bytes = serialize::graph_context_to_bytes(graph.ctx, false);
    serialize::Reader reader;
    ASSERT_EQ(serialize::reader_init_from_bytes(reader, bytes.span()), serialize::Reader_Error::None);
    // Read back with no offset, so saved positions compare directly with the live ones.
    const serialize::Graph_Read read = serialize::reader_to_graph_context(reader, graph.registry, {0, 0}, nullptr);
    ASSERT_NE(read.ctx, nullptr);
    ASSERT_EQ(read.ctx->nodes.size(), 3u);
    const graph::Node* saved = nullptr;
    for (const graph::Node* n : read.ctx->nodes)
        if (n->id == made->id) saved = n;
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->info->type, graph::type_id_of<nodes::Node_Collider>);
    EXPECT_NEAR(saved->pos[0], expected[0], 1e-6);
    EXPECT_NEAR(saved->pos[1], expected[1], 1e-6);
    graph::delete_context(read.ctx, true);

    // Its own menu deletes it.
    settle();
    const tessel::Rect box = rect_of(made);
    // A right-click near the top middle of the node's box opens the node's own menu.
    click({box.x + box.w / 2, box.y + 3}, Mouse_Button::Right);
    ASSERT_TRUE(menu("#node_menu") != nullptr && menu("#node_menu")->open);
    ASSERT_TRUE(choose("#node_menu", "Delete"));
    EXPECT_EQ(graph.ctx->nodes.size(), 2u);
    for (const graph::Node* n : graph.ctx->nodes) EXPECT_NE(n, made);
}

TEST_F(Graph_Menus, ReturnMakesTheHighlightedResultBeyondTheTenListed) {
    settle();
    const Point at{400, 400};
    click(at, Mouse_Button::Right);
    type("e", at);
    // The search's results: the types with an "e" in their label that have room, in
    // registration order (the search scores all matches alike).
    std::vector<graph::Type_Id> results;
    // Rebuilds the search's list the same way, so results[11] is the twelfth match.
    for (graph::Type_Id type : graph.registry.registration_order) {
        const graph::Node_Traits* traits = graph::find_node_traits(graph.registry, type);
        if (tessel::search_match(traits->info->label, "e").matched && graph::can_add_node_of_type(graph.ctx, type).ok)
            results.push_back(type);
    }
    // Twelve matches are needed for index 11 to exist. Eleven Down presses move the highlight from
    // 0 to 11, past the ten rows listed.
    ASSERT_GE(results.size(), 12u);
    for (int i = 0; i < 11; ++i) frame({.mouse_pos = at, .keys_pressed = {Key::Down}});
    EXPECT_EQ(editor()->search_index, 11);
    frame({.mouse_pos = at, .keys_pressed = {Key::Return}});
    ASSERT_EQ(graph.ctx->nodes.size(), 1u);
    EXPECT_EQ(graph.ctx->nodes[0]->info->type, results[11]);
}

}  // namespace
}  // namespace fumorant2
