/*
 * Tests the command palettes on a UI fixture with a live graph. It covers the parameter palette,
 * whose list items carry an index into a parallel targets array, and what choosing one of those
 * targets does to the active node, its stacking and the parameter panel's focus request. It also
 * covers the recent-projects palette built from a list of paths. The two helpers flatten items to
 * labels and search them.
 */
#include "fumorant2/ui/palettes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_ground.h"
#include "fumorant2/ui/tests/main_ui_fixture.h"
#include "graph/parameter.h"
#include "tessel/shortcuts.h"

namespace fumorant2 {
namespace {

using Palettes = Main_Ui_Fixture;

// Keeps the palette's order, so a caller can compare the whole list as well as search it.
std::vector<std::string> labels_of(const std::vector<tessel::List_Item>& items) {
    std::vector<std::string> out;
    for (const tessel::List_Item& item : items) out.push_back(item.label);
    return out;
}

bool has(const std::vector<std::string>& list, std::string_view text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

TEST_F(Palettes, ParameterItemsNameTheNodeTheTabAndTheParameter) {
    auto* emitter = graph.add<nodes::Node_Emitter>();
    auto* ground = graph.add<nodes::Node_Ground>();
    ground->label = "";
    emitter->label = "Fire";
    const Parameter_Palette palette = parameter_palette_items(graph.ctx);
    const std::vector<std::string> labels = labels_of(palette.items);
    EXPECT_TRUE(has(labels, "Fire"));
    EXPECT_TRUE(has(labels, "Fire \u203a Activity \u203a Duration of burst"));
    EXPECT_TRUE(has(labels, "Ground")) << "an empty label lists the type's";
    EXPECT_TRUE(has(labels, "Ground \u203a Ground distance")) << "a node without tabs: two parts";
    for (const tessel::List_Item& item : palette.items) {
        // Each item's value is an index into palette.targets, since the two arrays are built side
        // by side.
        const Parameter_Target& target = palette.targets[size_t(item.value)];
        // A negative parameter index marks the item for the node itself, which has no parameter
        // label to look for.
        if (target.parameter_index < 0) continue;
        EXPECT_NE(item.label.find(graph::get_parameter_label(target.node, target.parameter_index)), std::string::npos)
            << item.label;
    }
    // Only the root graph's nodes, each once as a node item.
    const auto node_items = std::count_if(palette.targets.begin(), palette.targets.end(),
                                          [](const Parameter_Target& t) { return t.parameter_index < 0; });
    EXPECT_EQ(node_items, int64_t(graph.ctx->nodes.size()));
}

TEST_F(Palettes, ChoosingANodeRaisesItWithoutAJumpAndAParameterJumps) {
    auto* first = graph.add<nodes::Node_Emitter>();
    auto* second = graph.add<nodes::Node_Emitter>();
    h.begin_frame({});
    // A target of -1 picks the node alone. It becomes active, rises to the top z index and asks
    // the UI to switch to the parameters tab, but the focus request must not scroll.
    choose_parameter_target(h.ctx(), &ui, {first, -1});
    EXPECT_EQ(graph.ctx->active_node_id, first->id);
    EXPECT_EQ(first->z_index, graph.ctx->top_z_index);
    EXPECT_FALSE(ui.parameter_focus_request.scroll);
    EXPECT_TRUE(tessel::shortcut_performed(h.ctx(), "switch-tab-to-parameters"));
    const int64_t id = second->info->parameter_name_map.at("burst_duration");
    // A real parameter index, taken from the node type's name map, also makes the focus request
    // scroll to that index, stamped with this frame's time.
    choose_parameter_target(h.ctx(), &ui, {second, id});
    EXPECT_EQ(graph.ctx->active_node_id, second->id);
    EXPECT_TRUE(ui.parameter_focus_request.scroll);
    EXPECT_EQ(ui.parameter_focus_request.parameter_index, id);
    EXPECT_EQ(ui.parameter_focus_request.time, tessel::now(h.ctx()));
    h.end_frame();
}

TEST_F(Palettes, RecentProjectsNewestFirstByFileName) {
    const std::vector<std::string> recent = {"/p/old.fumo", "C:\\work\\mid.fumo", "", "/p/new.fumo"};
    const std::vector<tessel::List_Item> items = project_palette_items(recent);
    // The list is shown newest first, so the last path leads. Each label is the part after the
    // last slash or backslash, and the empty path shows as ".". The first item's value is 3, the
    // position of "/p/new.fumo" in the input.
    EXPECT_EQ(labels_of(items), (std::vector<std::string>{"new.fumo", ".", "mid.fumo", "old.fumo"}));
    EXPECT_EQ(recent[size_t(items.front().value)], "/p/new.fumo");
    EXPECT_TRUE(project_palette_items({}).empty());
}

}  // namespace
}  // namespace fumorant2
