/*
 * Tests how node boxes are drawn and how their header toggles respond. The Boxes fixture runs
 * frames with the mouse off the canvas, reads the last frame's draw list, filters rounded rects by
 * fill colour, and finds the toggle point of a node's header. The checks cover drawing order by
 * z_index, raising on a click, dimming of disabled nodes, shift-solo on the enable toggle, the
 * current-node request, the export bar, labels and straight links.
 */
#include "tessel/graph/graph/node_boxes.h"

#include "editor_fixture.h"
#include "graph/pin.h"

namespace editor_test {
namespace {

using tessel::Color;
using tessel::Color_Id;
using tessel_graph_graph::Graph_Editor_Action;

// Colours must match exactly in all four channels; the fill filter depends on this.
bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

struct Boxes : Editor {
    Color color(Color_Id id) { return h.ctx()->style.color(id); }
    // The box fills drawn this frame, in drawing order.
    std::vector<tessel_renderer::Rect_Rounded_Record> fills(Color_Id fill) {
        // The result order is the draw order, so later entries are painted over earlier ones.
        std::vector<tessel_renderer::Rect_Rounded_Record> out;
        for (const auto& r : tessel_harness::drawn<tessel_renderer::Rect_Rounded_Record>(
                 *h.draw_list(), tessel_renderer::Prim_Kind::Rect_Rounded))
            if (same(r.color, color(fill))) out.push_back(r);
        return out;
    }
    // The frame's draw list is kept until the next begin: read it after frame().
    void settle() {
        frame_at({-10, -10});
        frame_at({-10, -10});
    }
    std::array<int32_t, 2> toggle_of(const graph::Node* node) {
        const tessel::Rect r = rect_of(node);
        // The header is Spacing_Y plus Height tall, and the toggle is centred in a square of that
        // size at the header's right end. With a header of 30, the point is (r.x + r.w − 15, r.y +
        // 15).
        const int32_t header = h.ctx()->style.size(tessel::Size_Id::Spacing_Y) +
                               h.ctx()->style.size(tessel::Size_Id::Height);
        return {r.x + r.w - header / 2, r.y + header / 2};
    }
};

TEST_F(Boxes, DrawnByZIndexAndRaisedByEitherButton) {
    auto* low = add<Node_Shape>(0, 0);
    auto* high = add<Node_Shape>(40, 10);
    low->z_index = 1;
    high->z_index = 5;
    g->top_z_index = 5;
    settle();
    std::vector<tessel_renderer::Rect_Rounded_Record> order = fills(Color_Id::Node_Background);
    ASSERT_EQ(order.size(), 2u);
    // The node with z_index 1 is filled before the one with 5.
    EXPECT_EQ(int32_t(order[0].position.x), rect_of(low).x);
    EXPECT_EQ(int32_t(order[1].position.x), rect_of(high).x);

    const tessel::Rect r = rect_of(low);  // its left part, which `high` does not cover
    click({r.x + 5, r.y + r.h - 3}, {}, tessel::Mouse_Button::Right);
    // A right click raises the node to top_z_index + 1, 5 + 1 = 6, and moves the graph's top to
    // match.
    EXPECT_EQ(low->z_index, 6);
    EXPECT_EQ(g->top_z_index, 6);
    // One more frame is needed because the draw list is rebuilt only by the next frame.
    frame_at({-10, -10});
    order = fills(Color_Id::Node_Background);
    EXPECT_EQ(int32_t(order[1].position.x), rect_of(low).x);
}

TEST_F(Boxes, OffAndDisabledNodeIsDimmedOnceWithTheAttentionIcon) {
    auto* node = add<Node_Emitter>(0, 0);
    node->on = false;
    node->disabled = true;
    // The lookup records drawn items, so the icon can be found by its name.
    h.ctx()->lookup.active = true;
    settle();
    // A node that is both off and disabled gets a single dimmed fill, not two, and no normal fill.
    EXPECT_EQ(fills(Color_Id::Disabled_Node_Background).size(), 1u);
    EXPECT_TRUE(fills(Color_Id::Node_Background).empty());
    // An empty colour stack shows that every colour pushed while drawing was popped.
    EXPECT_TRUE(h.ctx()->color_stack.empty());
    bool attention = false;
    for (const tessel::Lookup_Item& item : h.ctx()->lookup.items) attention |= item.str == "attention_small";
    EXPECT_TRUE(attention);
}

TEST_F(Boxes, ShiftOnTheEnableToggleSolosThenRestoresTheType) {
    auto* a = add<Node_Emitter>(0, 0);
    auto* b = add<Node_Emitter>(0, 200);
    auto* c = add<Node_Emitter>(0, 400);
    auto* shape = add<Node_Shape>(300, 0);
    settle();
    // Shift on b's toggle turns off the other emitters but leaves the shape, which is a different
    // type.
    click(toggle_of(b), {tessel::Modifier_Key::Shift});
    EXPECT_EQ(std::vector<bool>({a->on, b->on, c->on}), std::vector<bool>({false, true, false}));
    EXPECT_TRUE(shape->on);
    // A second shift click turns all three emitters back on.
    click(toggle_of(b), {tessel::Modifier_Key::Shift});
    EXPECT_EQ(std::vector<bool>({a->on, b->on, c->on}), std::vector<bool>({true, true, true}));
    click(toggle_of(a));  // no modifier: this node only
    EXPECT_EQ(std::vector<bool>({a->on, b->on, c->on}), std::vector<bool>({false, true, true}));
}

TEST_F(Boxes, CurrentNodeToggleRequestsTheNodeOrNone) {
    auto* first = add<Node_Camera>(0, 0);
    auto* second = add<Node_Camera>(0, 200);
    current[graph::type_id_of<Node_Camera>] = first;
    settle();
    // Clicking a non-current camera's toggle asks for that node to become current.
    tessel_graph_graph::Graph_Editor_Result result = click(toggle_of(second));
    EXPECT_EQ(result.kind, Graph_Editor_Action::Set_Current_Node);
    EXPECT_EQ(result.type_id, graph::type_id_of<Node_Camera>);
    EXPECT_EQ(result.node, std::optional<graph::Node*>(second));
    result = click(toggle_of(first));
    EXPECT_EQ(result.kind, Graph_Editor_Action::Set_Current_Node);
    // Clicking the current one's toggle asks for no current node, given as nullptr.
    EXPECT_EQ(result.node, std::optional<graph::Node*>(nullptr));
}

TEST_F(Boxes, ExportBarOnlyWhileRunning) {
    // Progress 0 and 1 draw no bar; only 0.5 draws one Success fill.
    for (double progress : {0.0, 1.0, 0.5}) add<Node_Shape>(0, 200 * progress)->export_progress = progress;
    settle();
    EXPECT_EQ(fills(Color_Id::Success).size(), 1u);
}

TEST_F(Boxes, LabelsShowOverridesAndFallBackToTheType) {
    auto* node = add<Node_Emitter>(0, 0);
    ASSERT_NE(graph::add_parameter_pin(node, 0), nullptr);
    settle();
    const int title_glyphs = tessel_harness::count_glyphs(*h.draw_list(), color(Color_Id::Text));
    // With no label set, the title shows the type's label, "Emitter", 7 glyphs.
    EXPECT_EQ(title_glyphs, int(std::string_view("Emitter").size()));  // the type's label
    const int pin_glyphs = tessel_harness::count_glyphs(*h.draw_list(), color(Color_Id::Text_Dim));
    // The dim text is the pin labels, so the new parameter pin adds "Rate".
    EXPECT_EQ(pin_glyphs, int(std::string_view("Emitter" "Shape" "Rate").size()));

    node->label = "Smoke";
    node->parameter_label_overrides[0] = "Density";
    settle();
    // "Smoke" replaces the title: 5 glyphs.
    EXPECT_EQ(tessel_harness::count_glyphs(*h.draw_list(), color(Color_Id::Text)), 5);
    EXPECT_EQ(tessel_harness::count_glyphs(*h.draw_list(), color(Color_Id::Text_Dim)),
              int(std::string_view("Emitter" "Shape" "Density").size()));
    node->label.clear();
    settle();
    // Clearing the label brings the type's title back.
    EXPECT_EQ(tessel_harness::count_glyphs(*h.draw_list(), color(Color_Id::Text)), title_glyphs);
}

TEST_F(Boxes, LinkBetweenLevelPinsIsAStraightRun) {
    auto* shape = add<Node_Shape>(0, 0);
    auto* emitter = add<Node_Emitter>(250, 0);
    graph::link_pin(shape->outputs[0], emitter->inputs[0]);
    settle();
    const auto segments = tessel_harness::drawn<tessel_renderer::Poly_Line_AA_Record>(
        *h.draw_list(), tessel_renderer::Prim_Kind::Poly_Line_AA);
    // Pins at the same height give a flat curve: 32 segments, all at the pins' middle y.
    ASSERT_EQ(segments.size(), 32u);
    const tessel::Rect from = rect_of(shape->outputs[0]), to = rect_of(emitter->inputs[0]);
    EXPECT_EQ(segments.front().a.x, float(from.x + from.w));
    EXPECT_EQ(segments.back().b.x, float(to.x));
    for (const auto& s : segments) {
        EXPECT_EQ(s.a.y, float(from.y + from.h / 2));
        EXPECT_EQ(s.b.y, s.a.y);
    }
}

}  // namespace
}  // namespace editor_test
