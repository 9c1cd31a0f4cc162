/*
 * Tests whole editor frames: status-bar hints, the return-to-parent button, and recovery when the
 * graph object is replaced under the same id. Each test sets fixture fields such as subgraph_path,
 * or pointers in the per-graph state, then runs frames through the Editor fixture. It then reads
 * status, config.result, or the state that state() finds by the graph's id.
 */
#include "tessel/graph/graph/graph_editor.h"

#include "editor_fixture.h"
#include "tessel/shortcuts.h"

namespace editor_test {
namespace {

using tessel_graph_graph::Graph_Editor_Action;

using Frames = Editor;

// Flattens status items to input and description pairs, so whole lists compare with one EXPECT_EQ.
std::vector<std::pair<std::string, std::string>> pairs(const std::vector<status_bar::Status_Item>& items) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const status_bar::Status_Item& item : items) out.emplace_back(item.input, item.description);
    return out;
}

TEST_F(Frames, StatusHintsWhileOverTheCanvasAndChordsOnceItHasTheKeys) {
    tessel::add_shortcut(h.ctx(), "c", "create-comment");
    // With the mouse off the canvas and no key focus, no hints appear.
    frame_at({-10, -10});
    EXPECT_TRUE(status.empty());
    frame_at({100, 100});
    const std::vector<std::pair<std::string, std::string>> mouse_hints = {
        {"Ctrl+Click", "Select Multiple"}, {"MouseWheel", "Zoom In/Out"}, {"MiddleClick", "Pan"},
        {"RightClick", "Add Node"}};
    EXPECT_EQ(pairs(status), mouse_hints);

    frame({.mouse_pos = {100, 100}, .pressed = {tessel::Mouse_Button::Left}});  // the canvas takes the keys
    frame({.mouse_pos = {-10, -10}, .released = {tessel::Mouse_Button::Left}});
    // Outside the canvas but holding the keys, only chords whose shortcut has a key are listed.
    frame_at({-10, -10});
    const std::vector<std::pair<std::string, std::string>> chord = {{"C", "Create Comment"}};
    EXPECT_EQ(pairs(status), chord);  // "create-note" has no key here
}

TEST_F(Frames, ReturnToParentOpensTheEnclosingSubgraphOrTheRoot) {
    auto* outer = add<Node_Shape>(0, 0);
    auto* inner = add<Node_Shape>(0, 100);
    const int32_t inset = h.ctx()->style.size(tessel::Size_Id::Padding_X);
    // A point 10 pixels inside the padded top-right corner of the canvas, where the return button
    // is clicked.
    const std::array<int32_t, 2> button{canvas.w - inset - 10, inset + 10};

    subgraph_path = {outer, inner};
    // One level up from {outer, inner} opens outer. From {outer}, the result carries no node,
    // meaning the root. At the root, the click yields no action.
    tessel_graph_graph::Graph_Editor_Result result = click(button);
    EXPECT_EQ(result.kind, Graph_Editor_Action::Open_Subgraph);
    EXPECT_EQ(result.node, std::optional<graph::Node*>(outer));

    subgraph_path = {outer};
    result = click(button);
    EXPECT_EQ(result.kind, Graph_Editor_Action::Open_Subgraph);
    EXPECT_FALSE(result.node.has_value());

    subgraph_path.clear();
    EXPECT_EQ(click(button).kind, Graph_Editor_Action::None);
}

TEST_F(Frames, ReplacedGraphUnderTheSameIdDropsEveryPointerIntoTheOldOne) {
    auto* old_node = add<Node_Emitter>(0, 0);
    frame_at({-10, -10});
    // Points the state at objects of the old graph, so the next frame must drop each of them.
    state()->label_edit_node = old_node;
    state()->menu_pin = old_node->inputs[0];
    state()->selection.selected[graph::Entity_Ptr(old_node)] = true;

    // Undo: a new graph object with the old id, and the old one freed.
    graph::Context* replacement = graph::new_context(&registry);
    replacement->id = g->id;
    graph::Context* old = g;
    g = replacement;
    auto* fresh = add<Node_Shape>(50, 50);
    graph::delete_context(old, true);

    frame_at({-10, -10});
    tessel_graph_graph::Graph_Editor_State* st = state();
    EXPECT_EQ(st->graph, replacement);
    EXPECT_EQ(st->label_edit_node, nullptr);
    EXPECT_EQ(st->menu_pin, nullptr);
    EXPECT_TRUE(st->selection.selected.empty());
    ASSERT_EQ(st->rects_cache.size(), 2u);  // the new node and its output
    EXPECT_TRUE(st->rects_cache.contains(fresh));
}

}  // namespace
}  // namespace editor_test
