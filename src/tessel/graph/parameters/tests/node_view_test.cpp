/*
 * Tests the single-node parameters view: which tab's entries it reports as the panel scrolls, what
 * clicks on headers and tabs do, and focus requests that open, scroll to and flash a parameter. It
 * also checks that rows out of sight run no widgets, and covers the lookups behind tab entries.
 * The fixture routes the host's tag_row hook into a list and points focus_request at a member. Its
 * view() applies a wheel delta the way the platform's frame end would. header() finds a section
 * header's rectangle through the text lookup, and tab_at() reads a tab's glyphs before its frame
 * ends.
 */
#include "tessel/graph/parameters/node_view.h"

#include <gtest/gtest.h>

#include "param_fixture.h"
#include "tessel/layout.h"
#include "../../../tests/glyph_text.h"

namespace tessel_graph_parameters {
namespace {

using namespace param_test;
using tessel::Rect;

// The Main tab's entries in order, ending with the "#info density" tag entry drawn through the
// host.
const std::vector<std::string> MAIN = {"density", "count", "seed", "offset", "cells", "range", "frames", "size",
                                       "#info density"};
// Looks lists "no_such_parameter" among its entries; get_params skips it, giving 8 ids for these 9
// names.
const std::vector<std::string> LOOKS = {"active", "axes", "tint", "glow", "path", "quality", "shading", "pair",
                                        "no_such_parameter"};

class Node_View : public ::testing::Test, public Param_Frames {
protected:
    Node_View() {
        // The lambda captures nothing, so it reaches this fixture's list through the static
        // tag_sink.
        tag_sink = &tags;
        host.tag_row = [](tessel::Context*, Parameters_Host*, graph::Node*, std::string_view entry) {
            tag_sink->emplace_back(entry);
        };
        // The view reads this member, so a test sets request and then sees it emptied once
        // handled.
        host.focus_request = &request;
    }
    static inline std::vector<std::string>* tag_sink = nullptr;
    std::vector<std::string> view(Frame_Input input, graph::Node* node = nullptr, std::array<int32_t, 2> scroll = {}) {
        std::vector<std::string> shown;
        tags.clear();
        frame(input, [&](tessel::Context* ctx) {
            ctx->io.scroll_delta = scroll;
            shown = parameters_node(ctx, &host, node ? node : g.node);
            // What the platform's frame end does with the wheel.
            if (ctx->scroll_target != nullptr) ctx->scroll_target->scroll_target[1] -= scroll[1];
        });
        return shown;
    }
    // The header band of a section: where the lookup saw its text.
    std::optional<Rect> header(std::string_view tab) {
        // Turns on lookup recording so the frame's text items and their rectangles are kept.
        h.ctx()->lookup.active = true;
        std::optional<Rect> found;
        frame({.mouse_pos = {790, 590}}, [&](tessel::Context* ctx) {
            parameters_node(ctx, &host, g.node);
            for (const tessel::Lookup_Item& item : ctx->lookup.items)
                if (item.type == tessel::Lookup_Item_Type::Text && item.str == tab) found = item.rect;
        });
        return found;
    }
    // The tab of the tab bar: the first glyph run with its name.
    std::array<int32_t, 2> tab_at(std::string_view tab) {
        tessel_harness::Glyph_Reader reader(h);
        // Glyphs are read between begin_frame and end_frame; {-1, -1} marks a tab that was not
        // drawn.
        h.begin_frame({.mouse_pos = {790, 590}});
        parameters_node(h.ctx(), &host, g.node);
        const tessel_harness::Glyph_Run* run = reader.find(tab);
        const std::array<int32_t, 2> at = run ? std::array<int32_t, 2>{int32_t(run->x) + 5, int32_t(run->y) + 5}
                                              : std::array<int32_t, 2>{-1, -1};
        h.end_frame();
        return at;
    }
    void click_at(std::array<int32_t, 2> at) {
        view({.mouse_pos = at});
        view({.mouse_pos = at, .pressed = {Mouse_Button::Left}});
        view({.mouse_pos = at, .released = {Mouse_Button::Left}});
    }
    Parameter_Focus_Request request;
    std::vector<std::string> tags;
};

TEST_F(Node_View, TheTabBarFollowsTheScrollAndATabClickOpensAndScrolls) {
    EXPECT_EQ(view({}), MAIN);
    EXPECT_EQ(tags, std::vector<std::string>{"#info density"}) << "the host draws tag entries";

    // Collapse "Looks", then choose it in the tab bar: it opens and comes to the top.
    const std::optional<Rect> looks = header("Looks");
    ASSERT_TRUE(looks.has_value());
    // Clicking the header collapses Looks.
    click_at(centre(*looks));
    const std::array<int32_t, 2> tab = tab_at("Looks");
    ASSERT_GE(tab[0], 0);
    // The tab click opens Looks and scrolls to it; one more frame passes before the reported
    // entries are checked.
    click_at(tab);
    view({});
    EXPECT_EQ(view({}), LOOKS) << "the tab in view follows the scroll";
    const std::optional<Rect> top = header("Looks");
    ASSERT_TRUE(top.has_value());
    // The header lies less than 60 pixels below the tab's click point.
    EXPECT_LT(top->y, tab[1] + 60) << "the section's header is at the top of the panel";

    // Scrolling back up past the header gives the first tab again.
    for (int i = 0; i < 10; ++i) view({.mouse_pos = {400, 300}}, nullptr, {0, 100});
    EXPECT_EQ(view({}), MAIN);
}

TEST_F(Node_View, NodesWithoutTabsOrParameters) {
    auto* plain = g.add<Node_Plain>();
    auto* empty = g.add<Node_Empty>();
    tessel_harness::Glyph_Reader reader(h);
    h.begin_frame({});
    EXPECT_EQ(parameters_node(h.ctx(), &host, plain), std::vector<std::string>{"width"});
    bool labelled = false;  // the dotted label's dots follow the name
    for (const tessel_harness::Glyph_Run& run : reader.runs()) labelled |= run.text.starts_with("Width");
    EXPECT_TRUE(labelled);
    EXPECT_EQ(reader.find("This node has no parameters."), nullptr);
    h.end_frame();
    h.begin_frame({});
    parameters_node(h.ctx(), &host, empty);
    EXPECT_NE(reader.find("This node has no parameters."), nullptr);
    h.end_frame();
}

TEST_F(Node_View, AFocusRequestOpensScrollsAndFlashes) {
    // The flash starts at 1, is 0.125 at 1.25 and is 0 from 2.5 on.
    EXPECT_DOUBLE_EQ(focus_flash_alpha(0), 1);
    EXPECT_DOUBLE_EQ(focus_flash_alpha(1.25), 0.125);
    EXPECT_DOUBLE_EQ(focus_flash_alpha(2.5), 0);
    EXPECT_DOUBLE_EQ(focus_flash_alpha(4), 0);

    const std::optional<Rect> looks = header("Looks");
    ASSERT_TRUE(looks.has_value());
    click_at(centre(*looks));  // collapsed
    // Asks for Looks to open and scroll to P_Shading, starting now; one frame empties tab and
    // clears scroll.
    request = {"Looks", true, P_Shading, h.now()};
    view({});
    EXPECT_TRUE(request.tab.empty());
    EXPECT_FALSE(request.scroll);
    view({});
    EXPECT_EQ(view({}), LOOKS);
}

TEST_F(Node_View, RowsOutOfSightRunOnlyWhileAWidgetIsHeld) {
    // The widgets the view runs, in a band `height` pixels high.
    const auto widgets = [&](int32_t height, uint64_t held) {
        int64_t count = 0;
        frame({.mouse_pos = {790, 590}}, [&](tessel::Context* ctx) {
            // A non-zero active_id stands for a widget held down somewhere in the view.
            ctx->active_id = held;
            tessel::push_layout(ctx, {0, 0, 800, height}, {0, 0});
            const int64_t before = ctx->widget_counter;
            parameters_node(ctx, &host, g.node);
            count = ctx->widget_counter - before;
            tessel::pop_layout(ctx);
            ctx->active_id = 0;
        });
        return count;
    };
    const int64_t all = widgets(600, 0);
    // In a 150-pixel band, fewer than half of the 600-pixel band's widgets run.
    EXPECT_LT(widgets(150, 0), all / 2) << "most rows lie below the band and run no widget";
    EXPECT_GE(widgets(150, 0x1234), all) << "a held widget may lie in any row: every row runs";
}

TEST(Node_Params, TagEntriesNameTheirParameter) {
    Param_Graph g;
    // Main's nine entries give nine ids, the tag entry's last one being Density.
    const std::vector<int64_t> main = get_params(g.node, "Main");
    ASSERT_EQ(main.size(), 9u);
    EXPECT_EQ(main.back(), P_Density);
    EXPECT_EQ(get_params(g.node, "Looks").size(), 8u) << "an unknown name is skipped";
    // No valid parameters until Density is automated; the tag entry's name never counts as
    // automated.
    EXPECT_TRUE(get_valid_parameters(g.node, "Main").empty());
    ASSERT_TRUE(graph::add_parameter_automation(g.node, P_Density));
    EXPECT_EQ(get_valid_parameters(g.node, "Main"), std::vector<std::string>{"density"});
    EXPECT_TRUE(is_parameter_name_automated(g.node, "density"));
    EXPECT_FALSE(is_parameter_name_automated(g.node, "#info density"));
}

}  // namespace
}  // namespace tessel_graph_parameters
