#include "tessel/graph/graph/add_node_menu.h"

#include <string>

#include "menu_fixture.h"
#include "tessel/input.h"

namespace editor_test {
namespace {

struct Add_Node : Menus {
    uint64_t menu_id() {
        const uint64_t scope = tessel::hash_u64(tessel::FNV_OFFSET_BASIS, g->id);
        return tessel::hash_label(tessel::hash_label(scope, "#node_graph"), "#empty_space_menu");
    }
    void open_menu(Point at) {
        right_click(at);
        frame_at(at);
        frame_at(at);
    }
    void type(std::string_view text) {
        tessel::input_text(h.ctx(), text);
        frame_at(h.ctx()->io.mouse_pos);
        h.ctx()->io.text.clear();
        // The menu takes the new list's size in the next frames.
        frame_at(h.ctx()->io.mouse_pos);
        frame_at(h.ctx()->io.mouse_pos);
    }
    void key(Key k) { frame({.mouse_pos = h.ctx()->io.mouse_pos, .keys_pressed = {k}}); }
    // The node types of the rows below the four commands and the search box, told by the
    // id of the row the mouse rests on; the mouse goes back where it was.
    std::vector<graph::Type_Id> listed() {
        const Point back = h.ctx()->io.mouse_pos;
        std::vector<graph::Type_Id> out;
        const int32_t row_h = h.ctx()->style.size(tessel::Size_Id::Menu_Item_Height);
        for (int32_t i = 5; i * row_h < editor_window("#empty_space_menu")->rect.h; ++i) {
            frame_at(row("#empty_space_menu", i));
            frame_at(row("#empty_space_menu", i));
            for (graph::Type_Id t : registry.registration_order)
                if (h.ctx()->hover_id == tessel::hash_label(menu_id(), std::to_string(t))) out.push_back(t);
        }
        frame_at(back);
        return out;
    }
};

TEST_F(Add_Node, SearchNarrowsKeysMoveTheHighlightAndReturnMakesIt) {
    add<Node_Sim>(0, 0);  // the one simulation allowed
    settle();
    const Point at{700, 560};
    open_menu(at);
    ASSERT_TRUE(window_open("#empty_space_menu"));
    EXPECT_TRUE(state()->search.empty());

    type("e");
    // Every type with an "e" in its label, in registration order, but the simulation.
    const std::vector<graph::Type_Id> expected{
        graph::type_id_of<Node_Shape>, graph::type_id_of<Node_Emitter>, graph::type_id_of<Node_Camera>,
        graph::type_id_of<Node_Splitter>, graph::type_id_of<Node_Dead_End>};
    EXPECT_EQ(listed(), expected);
    key(Key::Down);
    key(Key::Down);
    EXPECT_EQ(state()->search_index, 2);
    type("r");  // "er": Emitter, Camera, Splitter
    EXPECT_EQ(state()->search_index, 0);
    EXPECT_EQ(listed(), (std::vector<graph::Type_Id>{graph::type_id_of<Node_Emitter>, graph::type_id_of<Node_Camera>,
                                                     graph::type_id_of<Node_Splitter>}));
    key(Key::Up);  // from the first to the last
    EXPECT_EQ(state()->search_index, 2);
    key(Key::Down);  // past the last to the first
    EXPECT_EQ(state()->search_index, 0);
    key(Key::Up);

    const size_t before = g->nodes.size();
    key(Key::Return);
    ASSERT_EQ(g->nodes.size(), before + 1);
    graph::Node* made = g->nodes.back();
    EXPECT_EQ(made->info->type, graph::type_id_of<Node_Splitter>);
    EXPECT_FALSE(window_open("#empty_space_menu"));
    // Where the menu was opened, the graph's active node and the only one selected.
    const tessel::Panel* panel = canvas_panel();
    EXPECT_NEAR(made->pos[0], (at[0] - (canvas.x - panel->scroll[0])) / state()->scale, 1e-9);
    EXPECT_NEAR(made->pos[1], (at[1] - (canvas.y - panel->scroll[1])) / state()->scale, 1e-9);
    EXPECT_EQ(g->active_node_id, made->id);
    EXPECT_EQ(tessel_graph_graph::get_selected_nodes(state()), (std::vector<graph::Node*>{made}));

    // Opened again (beside the new node), the search is empty; a type at its limit never
    // shows, and Return then makes nothing.
    open_menu({20, 580});
    ASSERT_TRUE(window_open("#empty_space_menu"));
    EXPECT_TRUE(state()->search.empty());
    type("Simulation");
    EXPECT_TRUE(listed().empty());
    key(Key::Return);
    EXPECT_EQ(g->nodes.size(), before + 1);
}

TEST_F(Add_Node, AClickIntoTheSearchBoxKeepsTheMenu) {
    settle();
    open_menu({700, 560});
    type("Sh");
    const Point box = row("#empty_space_menu", 4);
    choose_at(box);
    EXPECT_TRUE(window_open("#empty_space_menu"));
    EXPECT_EQ(state()->search, "Sh");
}

TEST_F(Add_Node, AClickWithinOneFrameOpensTheSearchWithTheKeysAndMakesTheNodeThere) {
    settle();
    click({100, 500});
    // A quick click: the press and the release reach the program in one frame.
    const Point at{600, 300};
    frame_at(at);
    frame_at(at);
    frame({.mouse_pos = at, .pressed = {Mouse_Button::Right}, .released = {Mouse_Button::Right}});
    ASSERT_TRUE(window_open("#empty_space_menu"));
    frame_at(at);
    type("Sh");
    EXPECT_EQ(state()->search, "Sh");
    key(Key::Return);
    ASSERT_EQ(g->nodes.size(), 1u);
    const tessel::Panel* panel = canvas_panel();
    EXPECT_NEAR(g->nodes[0]->pos[0], (at[0] - (canvas.x - panel->scroll[0])) / state()->scale, 1e-9);
    EXPECT_NEAR(g->nodes[0]->pos[1], (at[1] - (canvas.y - panel->scroll[1])) / state()->scale, 1e-9);
}

TEST_F(Add_Node, CategoriesOfOneAreEntriesOfTwoSubmenusOfNoneNothing) {
    const graph::Type_Id one[] = {graph::type_id_of<Node_Shape>};
    const graph::Type_Id two[] = {graph::type_id_of<Node_Emitter>, graph::type_id_of<Node_Camera>};
    const tessel_graph_graph::Node_Category categories[] = {
        {"Shapes", "shape", one}, {"Empty", "", {}}, {"Scene", "scene", two}};
    ui_registry.categories = categories;
    settle();
    open_menu({700, 560});
    const uint64_t menu = menu_id();
    const auto hovered_row = [&](int32_t i) {
        frame_at(row("#empty_space_menu", i));
        frame_at(row("#empty_space_menu", i));
        return h.ctx()->hover_id;
    };
    EXPECT_EQ(hovered_row(5), tessel::hash_label(menu, std::to_string(graph::type_id_of<Node_Shape>)));
    EXPECT_EQ(hovered_row(6), tessel::hash_label(menu, "Scene"));
    const int32_t row_h = h.ctx()->style.size(tessel::Size_Id::Menu_Item_Height);
    EXPECT_EQ(editor_window("#empty_space_menu")->rect.h, 7 * row_h);

    // Chosen from the category: the shape, where the menu opened.
    choose_at(row("#empty_space_menu", 5));
    ASSERT_EQ(g->nodes.size(), 1u);
    EXPECT_EQ(g->nodes[0]->info->type, graph::type_id_of<Node_Shape>);
}

}  // namespace
}  // namespace editor_test
