#include "tessel/graph/graph/tree.h"

#include <set>

#include "tessel/state.h"
#include "whole_graph_fixture.h"

namespace editor_test {
namespace {

using tessel::Modifier_Key;
using Point = std::array<int32_t, 2>;

struct Outliner : Whole_Graph {
    Outliner() { show_tree = true; }
    tessel::Panel* tree_panel() {
        const uint64_t scope = tessel::hash_u64(tessel::FNV_OFFSET_BASIS, g->id);
        return tessel::get_panel_by_id(h.ctx(), tessel::hash_label(scope, "#node_graph_tree"));
    }
    int32_t row_height() { return h.ctx()->style.size(tessel::Size_Id::Height); }
    int32_t rows() { return tree_panel()->content_size[1] / row_height(); }
    // The middle of a row's label, and of its selection dot.
    Point label_of(int32_t row) { return {tree_panel()->last_body_size[0] / 2, row * row_height() + row_height() / 2}; }
    Point dot_of(int32_t row) {
        return {tree_panel()->last_body_size[0] - 12, row * row_height() + row_height() / 2};
    }
    std::set<graph::Node*> selected() {
        const std::vector<graph::Node*> list = tessel_graph_graph::get_selected_nodes(state());
        return {list.begin(), list.end()};
    }
};

TEST_F(Outliner, RowsListSourcesUnderTheirConsumers) {
    graph::Node* mixer = add<Node_Mixer>(600, 0);
    graph::Node* wood = add<Node_Emitter>(0, 0);
    wood->label = "wood";
    mixer->label = "blend";
    link(wood, mixer, 0);
    link(wood, mixer, 1);
    settle();
    ASSERT_EQ(rows(), 2);
    // A node without connected inputs is a leaf: a click opens nothing.
    click(label_of(1));
    settle();
    EXPECT_EQ(rows(), 2);
    // The consumer opens on its source, listed once though it feeds both inputs.
    click(label_of(0));
    settle();
    EXPECT_EQ(rows(), 3);

    // A search for the source hides the consumer and the source under it, not the
    // source's own row.
    search = "wood";
    settle();
    EXPECT_EQ(rows(), 1);
}

TEST_F(Outliner, DotsEditTheSelection) {
    graph::Node* a = add<Node_Shape>(0, 0);
    graph::Node* b = add<Node_Shape>(0, 200);
    graph::Node* c = add<Node_Emitter>(300, 0);
    link(a, c);
    settle();
    click(dot_of(0), {Modifier_Key::Ctrl});
    click(dot_of(1), {Modifier_Key::Ctrl});
    EXPECT_EQ(selected(), (std::set<graph::Node*>{a, b}));
    click(dot_of(2));
    EXPECT_EQ(selected(), (std::set<graph::Node*>{c}));
    click(dot_of(2));  // off again
    EXPECT_TRUE(selected().empty());
    click(dot_of(2), {Modifier_Key::Shift});
    EXPECT_EQ(selected(), (std::set<graph::Node*>{a, c}));
}

TEST_F(Outliner, ContextMenuSelectsSourcesAndDeletes) {
    graph::Node* a = add<Node_Shape>(0, 0);
    graph::Node* c = link(a, add<Node_Emitter>(300, 0));
    settle();
    const auto choose = [&](int32_t row, int32_t entry) {
        click(label_of(row), {}, tessel::Mouse_Button::Right);
        tessel::Window* menu = nullptr;
        for (const auto& [id, w] : h.ctx()->window_state)
            if (w != h.window() && w->open && w->popup) menu = w;
        ASSERT_NE(menu, nullptr);
        const int32_t height = h.ctx()->style.size(tessel::Size_Id::Menu_Item_Height);
        const Point at{menu->rect.x + 30, menu->rect.y + entry * height + height / 2};
        frame_at(at);
        frame_at(at);
        click(at);
    };
    choose(1, 2);  // "Select Children": the consumer and what feeds it
    EXPECT_EQ(selected(), (std::set<graph::Node*>{a, c}));
    choose(1, 0);  // "Delete Node": gone from the graph and the selection at once
    EXPECT_EQ(g->nodes, (std::vector<graph::Node*>{a}));
    EXPECT_EQ(state()->selection.selected.size(), 1u);
    settle();
    EXPECT_EQ(rows(), 1);
}

TEST_F(Outliner, DraggingARowMovesTheNode) {
    graph::Node* a = add<Node_Shape>(0, 0);
    graph::Node* b = add<Node_Shape>(0, 200);
    graph::Node* c = add<Node_Shape>(0, 400);
    settle();
    const Point from = label_of(0), to{label_of(2)[0], 3 * row_height() - 2};
    frame_at(from);
    frame_at(from);
    frame({.mouse_pos = from, .pressed = {tessel::Mouse_Button::Left}});
    frame({.mouse_pos = to, .down = {tessel::Mouse_Button::Left}});
    frame({.mouse_pos = to, .down = {tessel::Mouse_Button::Left}});
    frame({.mouse_pos = to, .released = {tessel::Mouse_Button::Left}});
    EXPECT_EQ(g->nodes, (std::vector<graph::Node*>{b, c, a}));
}

}  // namespace
}  // namespace editor_test
