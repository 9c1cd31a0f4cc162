/*
 * Tests the view for editing several selected nodes at once, plus its helpers that intersect
 * string lists and turn values into text. The fixture sets host.selection to the nodes' ids. Each
 * view() call then runs one frame of parameters_multiedit over the whole harness area and returns
 * its tab entries. Drawn text is found through a glyph reader, and clicks land a few pixels inside
 * a run. The tests cover a drag on an equal value moving all nodes, and the "Multi" picker for
 * values that differ. They also cover mixed node types falling back to the active node, the
 * keyframe override button, per-component "Multi", and the export buttons.
 */
#include "tessel/graph/parameters/multiedit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graph/automation.h"
#include "graph/parameter.h"
#include "param_fixture.h"
#include "tessel/layout.h"
#include "tessel/shortcuts.h"
#include "../../../tests/glyph_text.h"

namespace tessel_graph_parameters {
namespace {

using namespace param_test;
using graph::Parameter_Override;

class Multi_Edit : public ::testing::Test, public Param_Frames {
protected:
    // Replaces the host's selection with the nodes' ids, in the given order.
    void select(std::vector<graph::Node*> nodes) {
        ids.clear();
        for (graph::Node* node : nodes) ids.push_back(node->id);
        host.selection = ids;
    }
    std::vector<std::string> view(Frame_Input input = {.mouse_pos = {790, 590}}) {
        std::vector<std::string> entries;
        frame(input, [&](tessel::Context* ctx) {
            // Gives the view the whole harness area to lay out in.
            tessel::queue_rect(ctx, {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT});
            entries = parameters_multiedit(ctx, &host);
        });
        return entries;
    }
    std::optional<std::array<int32_t, 2>> text_at(std::string_view text) {
        const tessel_harness::Glyph_Run* run = reader.find(text);
        if (run == nullptr) return std::nullopt;
        // Three pixels into the run, so the point falls on the glyphs and not on their edge.
        return std::array<int32_t, 2>{int32_t(run->x) + 3, int32_t(run->y) + 3};
    }
    int count_text(std::string_view text) {
        int n = 0;
        // Counts only exact matches, one per run.
        for (const tessel_harness::Glyph_Run& run : reader.runs()) n += run.text == text;
        return n;
    }
    // Two hover frames, then press and release in separate frames.
    void click_view(std::array<int32_t, 2> at) {
        view({.mouse_pos = at});
        view({.mouse_pos = at});
        view({.mouse_pos = at, .pressed = {Mouse_Button::Left}});
        view({.mouse_pos = at, .released = {Mouse_Button::Left}});
    }

    std::vector<uint64_t> ids;
    tessel_harness::Glyph_Reader reader{h};
};

TEST_F(Multi_Edit, AnEqualValueMovesAllNodesAndADifferentOneOffersEachNodes) {
    auto* a = g.add<Node_Plain>();
    auto* b = g.add<Node_Plain>();
    a->width = b->width = 0.5;
    select({a, b});
    // Several nodes of one type give no tab entries.
    EXPECT_TRUE(view().empty()) << "several nodes: no tab entries for the panel's tab actions";
    EXPECT_TRUE(text_at("(Editing 2 Nodes)").has_value());
    EXPECT_EQ(count_text("Multi"), 0);
    const std::optional<std::array<int32_t, 2>> label = text_at("Width");
    ASSERT_TRUE(label.has_value());
    // A point 244 pixels right of the "Width" label, taken to be on the slider.
    const std::array<int32_t, 2> slider{(*label)[0] + 184 + 60, (*label)[1]};
    view({.mouse_pos = slider});
    view({.mouse_pos = slider, .pressed = {Mouse_Button::Left}});
    // A drag of 100 pixels with the button held; both widths then differ from 0.5 and equal each
    // other.
    view({.mouse_pos = {slider[0] + 100, slider[1]}, .down = {Mouse_Button::Left}});
    view({.mouse_pos = {slider[0] + 100, slider[1]}, .released = {Mouse_Button::Left}});
    EXPECT_NE(a->width, 0.5);
    EXPECT_EQ(a->width, b->width);

    // Values that differ show "Multi" in place of the slider, and clicking it lists each node's
    // value.
    a->width = 0.25;
    b->width = 0.75;
    view();
    const std::optional<std::array<int32_t, 2>> multi = text_at("Multi");
    ASSERT_TRUE(multi.has_value());
    click_view(*multi);
    view();
    EXPECT_EQ(count_text("Plain"), 3) << "the header, and each value with its node's label";
    // "0.750" is b's value in the width's format; picking it sets both nodes to 0.75.
    const std::optional<std::array<int32_t, 2>> second = text_at("0.750");
    ASSERT_TRUE(second.has_value());
    click_view(*second);
    EXPECT_EQ(a->width, 0.75);
    EXPECT_EQ(b->width, 0.75);
}

TEST_F(Multi_Edit, MixedTypesShowTheActiveNodeAndOverridesDisableTheRow) {
    auto* plain = g.add<Node_Plain>();
    select({g.node, plain});
    // A Node_Every_Kind and a Plain node differ in type, so the view shows the active node's own
    // view, whose first entry is "density".
    g.context->active_node_id = g.node->id;
    const std::vector<std::string> entries = view();
    EXPECT_FALSE(entries.empty()) << "the active node's own view";
    EXPECT_EQ(entries.front(), "density");

    Node_Every_Kind* nodes[] = {g.node, g.add<Node_Every_Kind>(), g.add<Node_Every_Kind>()};
    select({nodes[0], nodes[1], nodes[2]});
    // Automation on only one of three nodes shows the "keyframe_multi" icon; clicking it leaves
    // every node with no override.
    ASSERT_TRUE(graph::add_parameter_automation(nodes[1], P_Density));
    view();
    ASSERT_TRUE(icon("keyframe_multi").has_value());
    click_view(centre(*icon("keyframe_multi")));
    for (graph::Node* node : nodes)
        EXPECT_EQ(graph::get_parameter_override(node, P_Density), Parameter_Override::None);

    // Only Y of the offset differs: X and Z keep their sliders, Y shows "Multi".
    nodes[1]->offset[1] = 3.5;
    view();
    EXPECT_EQ(count_text("Multi"), 1);
    EXPECT_TRUE(text_at("X").has_value());
    EXPECT_TRUE(text_at("Z").has_value());
}

TEST_F(Multi_Edit, ExportersGetTheExportButton) {
    g.plain.exporter = true;
    auto* a = g.add<Node_Plain>();
    auto* b = g.add<Node_Plain>();
    struct Case {
        std::vector<graph::Node*> nodes;
        std::string_view label;
    };
    // One node shows "Export" and two show "Export Selected"; both perform the "export-selected"
    // shortcut.
    for (const Case& c : {Case{{a}, "Export"}, Case{{a, b}, "Export Selected"}}) {
        select(c.nodes);
        g.context->active_node_id = a->id;
        view();
        const std::optional<std::array<int32_t, 2>> button = text_at(c.label);
        ASSERT_TRUE(button.has_value()) << c.label;
        click_view(*button);
        EXPECT_TRUE(tessel::shortcut_performed(h.ctx(), "export-selected")) << c.label;
    }
}

TEST(Multi_Edit_Text, IntersectionsAndValueTexts) {
    const std::vector<std::vector<std::string>> lists = {{"a", "b", "c"}, {"c", "a"}};
    // The result keeps the first list's order: "a" then "c", with "b" dropped.
    EXPECT_EQ(get_intersecting_strings(lists), (std::vector<std::string_view>{"a", "c"}));
    const std::vector<std::vector<std::string>> twice = {{"a", "a"}, {"a"}};
    // "a" is twice in the first list but once in the second, and the result is empty, not {"a"}.
    EXPECT_EQ(get_intersecting_strings(twice), std::vector<std::string_view>{}) << "duplicates count";

    Param_Graph g;
    Node_Every_Kind* n = g.node;
    n->density = 2.5;
    n->count = 3;
    n->offset = {1, 2, 3};
    n->range = {0.25, 0.5};
    n->tint.rgb = {1, 0.5, 0};
    n->glow.rgba = {0, 0, 1, 0.5};
    n->size = {1920, 1080};
    n->active = true;
    n->path = "cache";
    n->quality = Quality::High;
    struct Case {
        int64_t id;
        std::string text;
    };
    const Case cases[] = {
        {P_Density, "2.500 kg"},
        {P_Count, "3"},
        {P_Offset, "1.000, 2.000, 3.000"},
        {P_Range, "0.250 .. 0.500"},
        {P_Tint, "rgb(255, 128, 0)"},
        {P_Glow, "rgba(0, 0, 255, 0.50)"},
        {P_Size, "1920 x 1080"},
        {P_Active, "true"},
        {P_Path, "cache"},
        {P_Quality, "High"},
        {P_Axes, "???"},
    };
    for (const Case& c : cases) EXPECT_EQ(parameter_value_as_string(n, c.id), c.text) << c.id;
}

}  // namespace
}  // namespace tessel_graph_parameters
