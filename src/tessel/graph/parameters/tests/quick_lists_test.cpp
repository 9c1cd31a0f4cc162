/*
 * Tests the favorites list, the "no node selected" message, the per-component reset button and the
 * randomization range helpers. The Quick_Lists fixture turns the nodes in `listed` into list
 * entries, draws the list in one harness frame per call and reads the drawn text back with a
 * Glyph_Reader, so items are found by screen position. click_list plays a hover, press and release
 * over one point and returns what the list reported on the release frame.
 */
#include "tessel/graph/parameters/quick_lists.h"

#include <gtest/gtest.h>

#include "graph/parameter.h"
#include "param_fixture.h"
#include "tessel/layout.h"
#include "tessel/shortcuts.h"
#include "../../../tests/glyph_text.h"

namespace tessel_graph_parameters {
namespace {

using namespace param_test;

class Quick_Lists : public ::testing::Test, public Param_Frames {
protected:
    // The list's search filter and its "Clear Search" button read and write this string, so a test
    // can set a query or check that it was cleared.
    Quick_Lists() { host.search_text = &search; }
    // Returns what parameters_list reported in this one frame; the first test reads true as the
    // "Clear All" click.
    bool list(Frame_Input input = {.mouse_pos = {790, 590}}) {
        std::vector<Parameters_List_Entry> entries;
        // Each entry points at its node's own favorites map, so a change made through the list
        // lands on the node.
        for (graph::Node* node : listed) entries.push_back({node, &node->parameter_favorites});
        bool cleared = false;
        frame(input, [&](tessel::Context* ctx) {
            cleared = parameters_list(ctx, &host, "Favorites", "star_filled", entries, "empty_favorites",
                                      "Star parameters to gather them here.");
        });
        return cleared;
    }
    // The +3 px offset lands the point inside the glyph run rather than on its top-left edge.
    std::optional<std::array<int32_t, 2>> text_at(std::string_view text) {
        const tessel_harness::Glyph_Run* run = reader.find(text);
        if (run == nullptr) return std::nullopt;
        return std::array<int32_t, 2>{int32_t(run->x) + 3, int32_t(run->y) + 3};
    }
    // The harness font is wider than the real one: button labels show shortened.
    std::optional<std::array<int32_t, 2>> button_at(std::string_view prefix) {
        // Takes the first run, in reader order, whose text starts with the prefix.
        for (const tessel_harness::Glyph_Run& run : reader.runs())
            if (run.text.starts_with(prefix)) return std::array<int32_t, 2>{int32_t(run.x) + 3, int32_t(run.y) + 3};
        return std::nullopt;
    }
    // Two plain frames come before the press so the control under the mouse is hovered when the
    // button goes down, since hover follows the mouse one frame late.
    bool click_list(std::array<int32_t, 2> at) {
        list({.mouse_pos = at});
        list({.mouse_pos = at});
        list({.mouse_pos = at, .pressed = {Mouse_Button::Left}});
        return list({.mouse_pos = at, .released = {Mouse_Button::Left}});
    }

    std::string search;
    std::vector<graph::Node*> listed;
    tessel_harness::Glyph_Reader reader{h};
};

// Alpha lists Offset and Density, Beta lists nothing and so gets no header, and Gamma lists Seed.
TEST_F(Quick_Lists, NodesWithListedRowsInIdOrder) {
    Node_Every_Kind* a = g.node;
    Node_Every_Kind* b = g.add<Node_Every_Kind>();
    Node_Every_Kind* c = g.add<Node_Every_Kind>();
    a->label = "Alpha";
    b->label = "Beta";
    c->label = "Gamma";
    a->parameter_favorites = {{P_Offset, true}, {P_Density, true}, {P_Count, false}};
    c->parameter_favorites = {{P_Seed, true}};
    listed = {a, b, c};
    list();
    ASSERT_TRUE(text_at("Alpha").has_value());
    EXPECT_FALSE(text_at("Beta").has_value());
    ASSERT_TRUE(text_at("Gamma").has_value());
    const std::optional<std::array<int32_t, 2>> density = text_at("Density"), offset = text_at("Offset");
    ASSERT_TRUE(density && offset);
    // Density is drawn above Offset although Offset comes first in Alpha's map.
    EXPECT_LT((*density)[1], (*offset)[1]) << "rows by parameter id";
    EXPECT_LT((*offset)[1], (*text_at("Gamma"))[1]);
    EXPECT_FALSE(text_at("Count").has_value()) << "ids mapped to false are not listed";

    // "Clear All" is the caller's to carry out; a click reports it.
    const std::optional<std::array<int32_t, 2>> clear = button_at("Cl");
    ASSERT_TRUE(clear.has_value());
    EXPECT_TRUE(click_list(*clear));

    // A node entry makes its node active, raises it and switches to its parameters.
    click_list(*text_at("Gamma"));
    EXPECT_EQ(g.context->active_node_id, c->id);
    EXPECT_EQ(c->z_index, g.context->top_z_index);
    EXPECT_TRUE(tessel::shortcut_performed(h.ctx(), "switch-tab-to-parameters"));
}

// Checks the empty-favorites state, the no-match state with its clear button, and the
// no-active-node message.
TEST_F(Quick_Lists, EmptyAndNoMatchStates) {
    listed = {g.node};
    list();
    EXPECT_TRUE(icon("empty_favorites").has_value());
    EXPECT_FALSE(button_at("Cl").has_value());

    // One favorite exists now, but the query "zzz" matches none of its rows.
    g.node->parameter_favorites[P_Density] = true;
    search = "zzz";
    list();
    EXPECT_TRUE(icon("no_search_results").has_value());
    const std::optional<std::array<int32_t, 2>> clear = button_at("Cl");  // "Clear Search"
    ASSERT_TRUE(clear.has_value());
    click_list(*clear);
    EXPECT_TRUE(search.empty());
    list();
    EXPECT_TRUE(text_at("Density").has_value());

    // No active node: the message instead of a view.
    bool none = false;
    frame({}, [&](tessel::Context* ctx) {
        none = no_node_selected(ctx, g.context);
    });
    EXPECT_TRUE(none);
    EXPECT_TRUE(icon("empty_node_details").has_value());
}

// Resetting component 1 of Offset touches only y: {5, 6, 7} becomes {5, 2, 7}.
TEST_F(Quick_Lists, ComponentResetAndRandomRange) {
    g.node->offset = {5, 6, 7};
    const auto buttons = [&](tessel::Context* ctx) {
        tessel::queue_rect(ctx, {0, 0, 60, 22});
        param_component_buttons(ctx, g.node, P_Offset, 1);
    };
    frame({}, buttons);
    ASSERT_TRUE(icon("reset").has_value());
    click(centre(*icon("reset")), buttons);
    EXPECT_EQ(g.node->offset, (std::array<double, 3>{5, 2, 7}));

    // With bounds -1..1 the window {0.25, 0.75} is shown as -1 + 0.25 * 2 = -0.5 and -1 + 0.75 * 2
    // = 0.5.
    graph::set_parameter_bounds(g.node, P_Density, graph::Min_Max_Float{-1, 1}, false);
    g.node->parameter_randomization[P_Density] = graph::full_windows;
    g.node->parameter_randomization[P_Density][0] = {0.25, 0.75};
    const std::array<double, 2> shown = randomization_range_values(g.node, P_Density, 0);
    EXPECT_DOUBLE_EQ(shown[0], -0.5);
    EXPECT_DOUBLE_EQ(shown[1], 0.5);
    // Asking for -0.5..2 widens the bounds to take in 2 while the minimum stays -1, and the shown
    // range then reads back the requested ends to within rounding.
    set_randomization_range(g.node, P_Density, 0, {-0.5, 2});
    EXPECT_EQ(graph::get_parameter_bounds(g.node, P_Density), (graph::Min_Max_Float{-1, 2}));
    const std::array<double, 2> again = randomization_range_values(g.node, P_Density, 0);
    EXPECT_NEAR(again[0], -0.5, 1e-12);
    EXPECT_NEAR(again[1], 2, 1e-12);
}

}  // namespace
}  // namespace tessel_graph_parameters
