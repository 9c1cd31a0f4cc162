/*
 * Tests of the timeline panel's main area, driven through Timeline_Frames. Each test builds a
 * Keyed_Graph, runs frames with made-up mouse input, and then checks either the graph (node order,
 * lane visibility, removed automation) or what the draw lookup recorded (texts, icons,
 * anti-aliased line records). Lookup items are copied out only inside frame(), so every query
 * reads the most recent frame. Menus are opened with a right click and then settled for two frames
 * before their items are searched.
 */
#include "tessel/graph/timeline/timeline_main.h"

#include <gtest/gtest.h>

#include "graph/automation.h"
#include "tessel/renderer/draw_list.h"
#include "timeline_frames.h"

namespace tessel_graph_timeline {
namespace {

using tessel::Lookup_Item_Type;
using timeline_test::Modifier_Key;
using timeline_test::Mouse_Button;
using timeline_test::Timeline_Frames;

// ASSERT_TRUE in a void helper returns from this helper only, so the calling test goes on after a
// failure here.
void automate(graph::Node* node, int64_t parameter) { ASSERT_TRUE(graph::add_parameter_automation(node, parameter)); }

// Beta is disabled and gets no row, so dragging Gamma onto Alpha's row reorders only the other
// two: the expected order is Gamma, Alpha, Beta, with Beta still at index 2.
TEST(Timeline_Main, DisabledNodesKeepTheirPlaceWhenOthersAreDragged) {
    Timeline_Frames t;
    keyed::Node_Keyed* a = t.g.node;
    keyed::Node_Keyed* b = t.g.add_keyed();
    keyed::Node_Keyed* c = t.g.add_keyed();
    a->label = "Alpha";
    b->label = "Beta";
    c->label = "Gamma";
    for (graph::Node* n : {static_cast<graph::Node*>(a), static_cast<graph::Node*>(b), static_cast<graph::Node*>(c)})
        automate(n, keyed::P_Density);
    b->disabled = true;
    t.frame({});
    EXPECT_FALSE(t.text("Beta"));
    const std::optional<tessel::Rect> alpha = t.text("Alpha"), gamma = t.text("Gamma");
    ASSERT_TRUE(alpha && gamma);
    // Gamma dragged above Alpha.
    const std::array<int32_t, 2> from = Timeline_Frames::centre(*gamma), to{gamma->x, alpha->y + 1};
    // The target is one pixel below the top of Alpha's text. The first frame only hovers Gamma, so
    // the press lands on a hovered row.
    t.frame({.mouse_pos = from});
    t.frame({.mouse_pos = from, .pressed = {Mouse_Button::Left}});
    t.frame({.mouse_pos = to, .down = {Mouse_Button::Left}});
    t.frame({.mouse_pos = to, .released = {Mouse_Button::Left}});
    // Context nodes in the order the drop leaves them.
    ASSERT_EQ(t.g.context->nodes.size(), 3u);
    EXPECT_EQ(t.g.context->nodes[0], c);
    EXPECT_EQ(t.g.context->nodes[1], a);
    EXPECT_EQ(t.g.context->nodes[2], b);
}

// Wave has no automation, but its output rows keep it listed through a search that matches
// nothing. Keyed comes back once the text is a fragment of its "Density" parameter.
TEST(Timeline_Main, SearchHidesNodesWithoutMatchesUnlessTheyHaveOutputRows) {
    Timeline_Frames t;
    t.g.node->label = "Keyed";
    automate(t.g.node, keyed::P_Density);
    keyed::Node_Wave* wave = t.g.add_wave();
    wave->label = "Wave";
    t.host.show_modulator_output = true;
    // The first frame creates the panel state, so t.state is set before search_text is written.
    t.frame({});
    t.state->search_text = "nothing like it";
    t.frame({});
    EXPECT_FALSE(t.text("Keyed"));
    EXPECT_TRUE(t.text("Wave"));
    t.state->search_text = "dens";
    t.frame({});
    EXPECT_TRUE(t.text("Keyed"));
}

TEST(Timeline_Main, VisibilityTogglesOfNodesAndVectors) {
    Timeline_Frames t;
    keyed::Node_Keyed* other = t.g.add_keyed();
    automate(t.g.node, keyed::P_Offset);
    automate(other, keyed::P_Density);
    // The other node's scalar lane is shown beforehand, so the shift-click below must hide it.
    other->parameter_automation[keyed::P_Density].lanes[0].visible = true;
    graph::Automation& offset = t.g.node->parameter_automation[keyed::P_Offset];
    offset.lanes[3].visible = true;  // no fourth component: left alone
    t.frame({});
    // Only the Offset vector has X and Z rows, so each of those texts appears once.
    EXPECT_EQ(t.all(Lookup_Item_Type::Text, "X").size(), 1u);
    EXPECT_EQ(t.all(Lookup_Item_Type::Text, "Z").size(), 1u);

    // The parameter's eye shows, under the mouse, on the "Offset" header row.
    const tessel::Rect header = *t.text("Offset");
    // The eye icon is looked up on a frame in which the mouse hovers the header row.
    t.frame({.mouse_pos = Timeline_Frames::centre(header)});
    std::vector<tessel::Rect> eyes = t.all(Lookup_Item_Type::Icon, "timeline_hidden");
    // A rect is kept only if it overlaps the header's rows vertically, so eyes on other rows are
    // dropped.
    const auto on_row = [&](const tessel::Rect& r) { return r.y <= header.y + header.h && r.y + r.h >= header.y; };
    std::erase_if(eyes, [&](const tessel::Rect& r) { return !on_row(r); });
    ASSERT_FALSE(eyes.empty());
    // The first click shows the three real components. The second click hides them, and lane 3
    // keeps its flag throughout.
    t.click(Timeline_Frames::centre(eyes.back()));
    for (size_t c = 0; c < 3; ++c) EXPECT_TRUE(offset.lanes[c].visible) << c;
    t.click(Timeline_Frames::centre(eyes.back()));
    for (size_t c = 0; c < 3; ++c) EXPECT_FALSE(offset.lanes[c].visible) << c;
    EXPECT_TRUE(offset.lanes[3].visible);

    // Shift on the node's eye: only this node's lanes show.
    const tessel::Rect node_header = t.all(Lookup_Item_Type::Text, "Keyed").front();
    t.frame({.mouse_pos = Timeline_Frames::centre(node_header)});
    eyes = t.all(Lookup_Item_Type::Icon, "timeline_hidden");
    std::erase_if(eyes, [&](const tessel::Rect& r) { return r.y > node_header.y + node_header.h || r.y + r.h < node_header.y; });
    ASSERT_FALSE(eyes.empty());
    // Shift on the node's eye shows this node's lanes and hides the lanes of every other node.
    t.click(Timeline_Frames::centre(eyes.back()), {Modifier_Key::Shift});
    for (size_t c = 0; c < 3; ++c) EXPECT_TRUE(offset.lanes[c].visible) << c;
    EXPECT_FALSE(other->parameter_automation[keyed::P_Density].lanes[0].visible);
}

TEST(Timeline_Main, NodeAndParameterMenus) {
    Timeline_Frames t;
    t.g.node->label = "Keyed";
    automate(t.g.node, keyed::P_Density);
    // A key at 1 s with value 0.5, so the lane has a key to select later.
    curve::add_key_to_array(t.g.lane(keyed::P_Density, 0), 1, 0.5, false);
    t.frame({});
    const tessel::Rect header = *t.text("Keyed");
    t.click(Timeline_Frames::centre(header), {}, Mouse_Button::Right);
    // Settling with the mouse in a corner keeps it off the menu while the menu takes its size.
    t.settle({1, 599});
    EXPECT_TRUE(t.text("Remove From Timeline"));

    // With a region the node cannot leave the timeline.
    Animation_Region_Map regions;
    // An empty region entry for the node is enough, and the still-open menu is drawn again with it
    // on the next frame.
    regions[t.g.node] = {};
    t.host.animation_regions = &regions;
    t.frame({});
    EXPECT_TRUE(t.text("Show Node Details"));
    EXPECT_FALSE(t.text("Remove From Timeline"));
    t.host.animation_regions = nullptr;
    // A click at the top-left corner, outside the menu, closes it.
    t.frame({.mouse_pos = {1, 1}, .pressed = {Mouse_Button::Left}});
    t.frame({.mouse_pos = {1, 1}, .released = {Mouse_Button::Left}});

    // "Show Parameter" and "Remove From Timeline" from the parameter's row.
    const std::array<int32_t, 2> row = Timeline_Frames::centre(*t.text("Density"));
    // A right press and release on the Density row, then two frames at rest so the menu can be
    // searched.
    const auto open_menu = [&] {
        t.frame({.mouse_pos = row});
        t.frame({.mouse_pos = row, .pressed = {Mouse_Button::Right}});
        t.frame({.mouse_pos = row, .released = {Mouse_Button::Right}});
        t.settle(row);
    };
    open_menu();
    ASSERT_TRUE(t.text("Show Parameter"));
    t.click(Timeline_Frames::centre(*t.text("Show Parameter")));
    // "Show Parameter" makes the node active and writes the request through the pointers in
    // host.show_parameter_request.
    EXPECT_EQ(t.g.context->active_node_id, t.g.node->id);
    EXPECT_TRUE(t.request_scroll);
    EXPECT_EQ(t.request_parameter, keyed::P_Density);

    // The lane's only key is selected, so the test can check that removing the parameter also
    // empties the selection.
    selection::select(&t.state->selection, t.g.lane(keyed::P_Density, 0)[0].get());
    open_menu();
    t.click(Timeline_Frames::centre(*t.text("Remove From Timeline")));
    EXPECT_FALSE(t.g.node->parameter_automation.contains(keyed::P_Density));
    EXPECT_TRUE(t.state->selection.selected.empty());
}

TEST(Timeline_Main, ModulatorOutputIsSampledEveryThreePixels) {
    Timeline_Frames t;
    t.g.add_wave()->label = "Wave";
    t.host.show_modulator_output = true;
    t.frame({});
    // Rows of 40 pixels, labels inset by the divider; the lane leaves the row's last pixel.
    const int32_t divider = t.h.ctx()->style.size(tessel::Size_Id::Divider);
    std::array<float, 3> expected{};
    const std::array<std::string_view, 3> labels = {"Output X", "Output Y", "Output Z"};
    const std::array<double, 3> values = {1, -1, 0};  // the wave's output
    for (size_t c = 0; c < 3; ++c) {
        ASSERT_TRUE(t.text(labels[c]));
        const float top = float(t.text(labels[c])->y - divider);
        expected[c] = float(top + (1 - values[c]) / 2 * 39);
    }
    // Every anti-aliased line in the frame's draw list, which here holds only the three output
    // curves.
    const auto lines = tessel_harness::drawn<tessel_renderer::Line_AA_Record>(*t.h.draw_list(),
                                                                              tessel_renderer::Prim_Kind::Line_AA);
    ASSERT_GT(lines.size(), 30u);
    std::array<size_t, 3> per_row{};
    for (const auto& l : lines) {
        // Each segment spans 3 pixels and is flat, because the output is constant.
        EXPECT_EQ(l.end.x - l.start.x, 3.0f);
        EXPECT_EQ(l.start.y, l.end.y);
        for (size_t c = 0; c < 3; ++c) per_row[c] += l.start.y == expected[c];
    }
    // Every segment lies on one of the three expected heights, and each row gets the same number
    // of segments.
    EXPECT_EQ(per_row[0] + per_row[1] + per_row[2], lines.size());
    EXPECT_EQ(per_row[0], per_row[1]);
    EXPECT_EQ(per_row[1], per_row[2]);
}

}  // namespace
}  // namespace tessel_graph_timeline
