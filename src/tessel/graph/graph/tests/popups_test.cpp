/*
 * Tests popup placement and tooltip text in the graph editor. The comment window test gives each
 * case a fresh editor state, puts the group's screen rectangle straight into rects_cache, fixes
 * the window height at 40 and checks the rectangle that place_group_comment_window writes into the
 * window, along with the width and side it reports. The tooltip tests check node_tooltip_body
 * against per-type instance limits, and check that hovering a box header sets tooltip_node.
 */
#include "tessel/graph/graph/popups.h"

#include "menu_fixture.h"
#include "tessel/graph/graph/graph_view.h"
#include "tessel/renderer/font.h"
#include "tessel/window.h"

namespace editor_test {
namespace {

using tessel::Rect;
using tessel::Size_Id;

struct Popups : Menus {};

TEST_F(Popups, CommentWindowIsCentredClampedAndBelowTheHeaderAtTheTop) {
    tessel::Context* c = h.ctx();
    const tessel::Style& style = c->style;
    // scaled maps a design length through the style's scale factor, giving the widths the
    // placement code is expected to use.
    const auto scaled = [&](double v) { return tessel_graph_graph::scaled_length(v, style.scale); };
    const int32_t pad_x = style.size(Size_Id::Padding_X), pad_y = style.size(Size_Id::Padding_Y);
    const int32_t height = 40;
    const Rect panel{0, 0, 800, 600};
    // The width of "abc" in the main font predicts the fit-to-text window width: text width plus
    // padding on both sides.
    const int32_t abc = int32_t(tessel_renderer::measure_text(style.fonts[size_t(tessel::Font_Id::Font)], "abc"));
    struct Case {
        const char* name;
        Rect group;
        std::string comment;
        bool fit_to_text;
        Rect window;
        bool below;
    };
    // Wide group: a scaled(400) window centred above. Narrow group: centring a scaled(300) window
    // on x 10 would go left of the panel, so x becomes 0. Fit: the width follows the text. Group
    // at y 0: there is no room above, so the window goes below the header row at Height + pad_y.
    const Case cases[] = {
        {"wide group", {-100, 300, scaled(1000), 100}, "", false,
         {-100 + (scaled(1000) - scaled(400)) / 2, 300 - pad_y - height, scaled(400), height}, false},
        {"narrow group, clamped", {10, 300, 100, 100}, "", false, {0, 300 - pad_y - height, scaled(300), height}, false},
        {"fit to a short comment", {100, 300, 500, 100}, "abc", true,
         {100 + (500 - (abc + 2 * pad_x)) / 2, 300 - pad_y - height, abc + 2 * pad_x, height}, false},
        {"at the panel's top", {100, 0, 500, 100}, "", false,
         {100 + (500 - scaled(400)) / 2, style.size(Size_Id::Height) + pad_y, scaled(400), height}, true},
    };
    for (const Case& k : cases) {
        h.begin_frame({});
        tessel_graph_graph::Graph_Editor_State s;
        graph::Group group{.comment = k.comment};
        // The cache entry, keyed by the group's address, stands in for layout, so the group's
        // rectangle is exactly k.group.
        s.rects_cache[&group] = k.group;
        tessel::Window* w = tessel::get_window_by_id(c, tessel::get_id(c, "#group_comment"), 0);
        // The height is set on the same window the call will use, found by the same id, because
        // every expected rectangle above uses 40 as that height.
        w->rect.h = height;
        const tessel_graph_graph::Comment_Window_Place place =
            tessel_graph_graph::place_group_comment_window(c, &s, panel, "#group_comment", &group, k.fit_to_text);
        EXPECT_EQ(w->rect, k.window) << k.name;
        EXPECT_EQ(place.width, k.window.w) << k.name;
        EXPECT_EQ(place.placed_below, k.below) << k.name;
        h.end_frame();
    }
}

TEST_F(Popups, DisabledNodeTooltipSaysHowToEnableItOnlyWhenItCanBe) {
    constexpr std::string_view FIRST =
        "This node has been disabled as it exceeds the maximum number of instances allowed for this node type.";
    const std::string with_hint =
        std::string(FIRST) + " The node can be enabled by right clicking it and selecting the \"Enable\" option";
    // Nodes are added in order sim, other_sim, three lights, fourth_light, so g->nodes[2] is the
    // first light.
    graph::Node* sim = add<Node_Sim>(0, 0);
    graph::Node* other_sim = add<Node_Sim>(0, 100);
    other_sim->disabled = true;
    for (int i = 0; i < 3; ++i) add<Node_Light>(300, 100 * i);
    graph::Node* fourth_light = add<Node_Light>(300, 400);
    fourth_light->disabled = true;
    struct Case {
        const char* name;
        graph::Node* node;
        std::string body;
    };
    const Case cases[] = {
        {"enabled: the description", sim, "Runs the simulation"},
        {"limit one: always the hint", other_sim, with_hint},
        {"limit three, three enabled: why only", fourth_light, std::string(FIRST)},
    };
    for (const Case& k : cases)
        EXPECT_EQ(tessel_graph_graph::node_tooltip_body(g, k.node), k.body) << k.name;
    // With room for one more light the hint comes back.
    g->nodes[2]->disabled = true;
    EXPECT_EQ(tessel_graph_graph::node_tooltip_body(g, fourth_light), with_hint);
}

TEST_F(Popups, HeaderTooltipOfANodeIsDrawnByTheNodeTooltip) {
    graph::Node* sim = add<Node_Sim>(0, 0);
    settle();
    const tessel::Rect r = rect_of(sim);
    // The header point is hovered for two frames so the tooltip owner is settled before it is
    // read.
    frame_at({r.x + r.w / 2, r.y + 3});
    frame_at({r.x + r.w / 2, r.y + 3});
    EXPECT_EQ(state()->tooltip_node, sim);
}

}  // namespace
}  // namespace editor_test
