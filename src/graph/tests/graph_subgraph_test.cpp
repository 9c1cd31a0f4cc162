// Exposed parameters on subgraph nodes: ids, resolution through nested subgraphs, removal
// that reaches the outer re-exposures first, and node paths.

#include <gtest/gtest.h>

#include "graph/automation.h"
#include "graph/parameter.h"
#include "graph/subgraph.h"
#include "wired_nodes.h"

namespace {

using wired::Node_Group;
using wired::Node_Paint;

// An id from expose_parameter_on_subgraph is the entry's own small number; adding this base turns
// it into a parameter id on the subgraph node, as opposed to a plain parameter index.
constexpr int64_t exposed = graph::first_exposed_parameter_id;

// A paint node inside `inner`, itself inside `outer`, with the paint's amount exposed on
// the inner subgraph and re-exposed on the outer one.
struct Nested : wired::Wired_Graph {
    // Members are initialised in declaration order, so outer exists before inner is added to its
    // nested graph, and inner_id is set before outer_id uses it.
    Node_Group* outer = add<Node_Group>();
    Node_Group* inner = add<Node_Group>(outer->subgraph.nested_graph);
    Node_Paint* paint = add<Node_Paint>(inner->subgraph.nested_graph);
    int64_t inner_id = exposed + graph::expose_parameter_on_subgraph(inner, paint, wired::P_Amount).value();
    // The outer entry is exposed from the inner node's exposed id, not from the paint's index, so
    // resolving it has to pass through the inner entry.
    int64_t outer_id = exposed + graph::expose_parameter_on_subgraph(outer, inner, inner_id).value();
};

// A plain index on the paint resolves to the paint itself, while the outer id goes down both
// levels to the paint's P_Amount; a normalized write through the outer id lands in paint->amount.
TEST(Subgraph, IdsResolveDownToTheNodeThatHoldsTheValue) {
    Nested g;
    const auto plain = graph::get_exposed_parameter_by_id(g.paint, 3);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->node, g.paint);
    EXPECT_EQ(plain->index, 3);

    const auto deep = graph::get_exposed_parameter_by_id(g.outer, g.outer_id);
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->node, g.paint);
    EXPECT_EQ(deep->index, wired::P_Amount);
    graph::set_component_from_normalized_f64(g.outer, g.outer_id, 0, 0.25);
    EXPECT_DOUBLE_EQ(g.paint->amount, graph::denormalize_parameter_value(g.paint, wired::P_Amount, 0.25));

    // An id that names no entry (say from a damaged file) is simply not found.
    const int64_t unknown = g.outer_id == exposed + 1 ? exposed + 2 : exposed + 1;
    EXPECT_FALSE(graph::get_exposed_parameter_by_id(g.outer, unknown));
    EXPECT_FALSE(graph::resolve_parameter(g.outer, unknown));
    EXPECT_FALSE(graph::get_exposed_parameter_by_id(g.paint, exposed + 5));
}

// get_all_param_idxs lists the node's own indices, then its exposed ids in exposure order; the
// paint gives 0..3, while the outer node gives its own 0 followed by outer_id and color_id.
TEST(Subgraph, ParameterIdsListUntaggedExposuresInOrder) {
    Nested g;
    EXPECT_EQ(graph::get_all_param_idxs(g.paint), (std::vector<int64_t>{0, 1, 2, 3}));
    const int64_t color_id = exposed + graph::expose_parameter_on_subgraph(g.outer, g.paint, wired::P_Color).value();
    EXPECT_EQ(graph::get_all_param_idxs(g.outer), (std::vector<int64_t>{0, g.outer_id, color_id}));

    // A panel entry exposed further in is shown as a panel, not as a parameter.
    g.inner->subgraph.exposed.push_back({7, g.paint, wired::P_Ramp, "#curve_data"});
    // Re-exposing a tagged inner entry succeeds, and the tag is found by following the new outer
    // entry down to the paint; tagged entries stay out of the id list.
    const auto panel = graph::expose_parameter_on_subgraph(g.outer, g.inner, exposed + 7);
    ASSERT_TRUE(panel);
    const auto tag = graph::get_exposed_parameter_tag(g.outer->subgraph.exposed.back());
    EXPECT_TRUE(tag.ok);
    EXPECT_EQ(tag.node, g.paint);
    EXPECT_EQ(tag.tag, "#curve_data");
    EXPECT_EQ(graph::get_all_param_idxs(g.outer), (std::vector<int64_t>{0, g.outer_id, color_id}));
}

// Unexposing at the inner level must first remove the outer re-exposure and clear every per-id
// table the outer node keeps for it, along with the inner signal handler, so that no state remains
// keyed to an id that is gone.
TEST(Subgraph, UnexposingAnInnerEntryRemovesTheOuterOneFirst) {
    Nested g;
    ASSERT_TRUE(graph::add_parameter_automation(g.outer, g.outer_id));
    ASSERT_NE(graph::add_parameter_pin(g.outer, g.outer_id), nullptr);
    g.outer->parameter_favorites[g.outer_id] = true;
    g.outer->parameter_label_overrides[g.outer_id] = "Heat";
    g.outer->parameter_modulation_bounds[g.outer_id] = {};
    g.outer->parameter_randomization[g.outer_id] = {};
    g.outer->parameter_bounds_overrides[g.outer_id] = {0, 1};
    ASSERT_EQ(g.inner->subgraph.signals.handlers.size(), 1u);

    graph::unexpose_parameter_from_subgraph(g.inner, g.paint, wired::P_Amount);
    EXPECT_TRUE(g.inner->subgraph.exposed.empty());
    EXPECT_TRUE(g.outer->subgraph.exposed.empty());
    EXPECT_TRUE(g.inner->subgraph.signals.handlers.empty());
    EXPECT_TRUE(g.outer->parameter_automation.empty());
    EXPECT_TRUE(g.outer->parameter_pins.empty());
    EXPECT_TRUE(g.outer->parameter_favorites.empty());
    EXPECT_TRUE(g.outer->parameter_label_overrides.empty());
    EXPECT_TRUE(g.outer->parameter_modulation_bounds.empty());
    EXPECT_TRUE(g.outer->parameter_randomization.empty());
    EXPECT_TRUE(g.outer->parameter_bounds_overrides.empty());

    // A pair that is not exposed changes nothing.
    graph::unexpose_parameter_from_subgraph(g.inner, g.paint, wired::P_Amount);
}

// Ids 1 to 0xFFFF fill every value a uint16_t can hold except 0, so exposing one more fails and
// adds no entry.
TEST(Subgraph, ExposingStopsWhenNoIdIsFree) {
    wired::Wired_Graph g;
    auto* group = g.add<Node_Group>();
    auto* paint = g.add<Node_Paint>(group->subgraph.nested_graph);
    for (uint32_t id = 1; id <= 0xFFFF; ++id) group->subgraph.exposed.push_back({uint16_t(id), paint, 0, {}});
    EXPECT_FALSE(graph::expose_parameter_on_subgraph(group, paint, wired::P_Amount));
    EXPECT_EQ(group->subgraph.exposed.size(), 0xFFFFu);
    group->subgraph.exposed.clear();
}

// The path starts at the node and continues through each enclosing subgraph node outwards; a node
// from another graph gives false and leaves the path empty.
TEST(Subgraph, NodePathRunsFromTheNodeOutwards) {
    Nested g;
    std::vector<graph::Node*> path;
    ASSERT_TRUE(graph::find_node_path(g.ctx, g.paint, &path));
    EXPECT_EQ(path, (std::vector<graph::Node*>{g.paint, g.inner, g.outer}));
    path.clear();
    wired::Wired_Graph other;
    EXPECT_FALSE(graph::find_node_path(g.ctx, other.add<Node_Paint>(), &path));
    EXPECT_TRUE(path.empty());
}

}  // namespace
