// Finding nodes by id and by type, counting, the connected list, and walks that must end
// on graphs that loop.

#include <gtest/gtest.h>

#include "graph/walks.h"
#include "wired_nodes.h"

namespace {

using namespace wired;
using graph::Search_Direction;

TEST(GraphWalks, UniqueNodeOfType) {
    Wired_Graph g;
    auto* sine = g.add<Node_Mod_Sine>();
    sine->on = false;
    EXPECT_EQ(graph::find_unique_node_of_type<Node_Mod_Sine>(g.ctx), nullptr);
    sine->on = true;
    EXPECT_EQ(graph::find_unique_node_of_type<Node_Mod_Sine>(g.ctx), sine);
    auto* second = g.add<Node_Mod_Sine>();
    EXPECT_EQ(graph::find_unique_node_of_type<Node_Mod_Sine>(g.ctx), nullptr);
    second->disabled = true;
    EXPECT_EQ(graph::find_unique_node_of_type<Node_Mod_Sine>(g.ctx), sine);

    // Two in a nested graph count as none; one there and one outside are two.
    auto* group = g.add<Node_Group>();
    graph::Context* inner = graph::nested_graph(group);
    g.add<Node_Mod_Sine>(inner);
    EXPECT_EQ(graph::find_unique_node_of_type<Node_Mod_Sine>(g.ctx), nullptr);
    g.add<Node_Mod_Sine>(inner);
    EXPECT_EQ(graph::find_unique_node_of_type<Node_Mod_Sine>(g.ctx), sine);
    // A switched-off subgraph node hides its graph.
    auto* step = g.add<Node_Mod_Step>(inner);
    EXPECT_EQ(graph::find_unique_node_of_type<Node_Mod_Step>(g.ctx), step);
    group->on = false;
    EXPECT_EQ(graph::find_unique_node_of_type<Node_Mod_Step>(g.ctx), nullptr);
}

TEST(GraphWalks, ByIdAllOfTypeAndCounts) {
    Wired_Graph g;
    Node_Gate* first = g.add();
    auto* group = g.add<Node_Group>();
    graph::Context* inner = graph::nested_graph(group);
    Node_Gate* nested = g.add(inner);
    Node_Gate* off = g.add();
    Node_Gate* last = g.add();
    off->disabled = true;

    EXPECT_EQ(graph::find_node_by_id(g.ctx, off->id), off);
    EXPECT_EQ(graph::find_node_by_id(g.ctx, nested->id), nested);
    EXPECT_EQ(graph::find_node_by_id(g.ctx, 0), nullptr);

    std::vector<Node_Gate*> gates;
    group->on = false;  // its graph is still walked
    graph::get_all_nodes_of_type(g.ctx, &gates);
    EXPECT_EQ(gates, (std::vector<Node_Gate*>{first, nested, last}));

    std::vector<graph::Node*> all;
    graph::get_all_nodes(g.ctx, &all);
    EXPECT_EQ(all, (std::vector<graph::Node*>{first, group, nested, off, last}));

    // Counting skips the disabled node and the switched-off group's contents.
    EXPECT_EQ(graph::count_nodes_of_type(g.ctx, gate_type), 2);
    group->on = true;
    EXPECT_EQ(graph::count_nodes_of_type(g.ctx, gate_type), 3);
}

TEST(GraphWalks, ConnectedNodesDepthFirstEachOnce) {
    Wired_Graph g;
    // top <- left <- bottom, top <- right <- bottom, right <- off <- hidden
    Node_Gate *top = g.add(), *left = g.add(), *right = g.add(), *bottom = g.add(), *off = g.add(), *hidden = g.add();
    link(left, Out, top, In);
    link(right, Out, top, In);
    link(bottom, Out, left, In);
    link(bottom, Out, right, In);
    link(off, Out, right, In);
    link(hidden, Out, off, In);
    off->on = false;

    std::vector<graph::Node*> up;
    graph::get_all_connected_graph_nodes_no_duplicate(top, Search_Direction::Upstream, &up, false);
    EXPECT_EQ(up, (std::vector<graph::Node*>{top, left, bottom, right}));
    up.clear();
    graph::get_all_connected_graph_nodes_no_duplicate(top, Search_Direction::Upstream, &up, true);
    EXPECT_EQ(up, (std::vector<graph::Node*>{top, left, bottom, right, off, hidden}));

    std::vector<graph::Node*> down;
    graph::get_all_connected_graph_nodes_no_duplicate(bottom, Search_Direction::Downstream, &down, false);
    EXPECT_EQ(down, (std::vector<graph::Node*>{bottom, left, top, right}));
}

TEST(GraphWalks, AutomationValuesAreMapped) {
    Wired_Registry w;
    auto* gate = w.make<Node_Gate>();
    graph::Automation& automation = gate->parameter_automation[0];
    curve::add_key_to_array(automation.lanes[0].keys, 0, 0.25, false);
    curve::add_key_to_array(automation.lanes[2].keys, 1, 0.5, false);
    graph::map_parameter_automation_values(gate, 0, [](graph::Node*, int64_t id, double v) { return v * 2 + id; });
    EXPECT_EQ(automation.lanes[0].keys[0]->value, 0.5);
    EXPECT_EQ(automation.lanes[2].keys[0]->value, 1.0);
    graph::map_parameter_automation_values(gate, 7, [](graph::Node*, int64_t, double) { return 9.0; });
    graph::delete_node(gate);
}

// A loop of links made without checks (as a damaged file could), a relay whose
// passthrough feeds itself, and a graph nested in itself.
TEST(GraphWalks, EveryWalkEndsOnACyclicGraph) {
    Wired_Graph g;
    Node_Gate *a = g.add(), *b = g.add(), *c = g.add(), *relay = g.add();
    link(a, Out, b, In);
    link(b, Out, c, In);
    link(c, Out, a, In);
    relay->inputs[In]->passthrough = relay->outputs[Out];
    link(relay, Out, relay, In);
    link(a, Single, relay, In);
    link(relay, Out, a, One);

    std::vector<graph::Node*> found;
    graph::get_all_connected_graph_nodes_no_duplicate(a, Search_Direction::Upstream, &found, false);
    EXPECT_EQ(found, (std::vector<graph::Node*>{a, c, b, relay}));
    found.clear();
    // Downstream the relay is seen through: a's "Single" reaches a itself.
    graph::get_all_connected_graph_nodes_no_duplicate(a, Search_Direction::Downstream, &found, false);
    EXPECT_EQ(found, (std::vector<graph::Node*>{a, b, c}));
    EXPECT_EQ(graph::resolve_passthrough_pin(relay->inputs[In], false), a->inputs[One]);
    EXPECT_EQ(graph::linked_real_pins(a->outputs[Single]), std::vector<graph::Pin*>{a->inputs[One]});
    EXPECT_TRUE(graph::pin_is_singleton(relay->inputs[In]));
    EXPECT_FALSE(graph::validate_link(a->outputs[Out], relay->inputs[In], true).ok);

    auto* group = g.add<Node_Group>();
    graph::Context* inner = graph::nested_graph(group);
    inner->nodes.push_back(group);  // the group inside itself
    EXPECT_EQ(graph::find_node_by_id(g.ctx, 0), nullptr);
    EXPECT_EQ(graph::find_unique_node_of_type<Node_Group>(g.ctx), nullptr);  // met inside and outside
    EXPECT_EQ(graph::count_nodes_of_type(g.ctx, gate_type), 4);
    std::vector<graph::Node*> all;
    graph::get_all_nodes(g.ctx, &all);
    EXPECT_EQ(all.size(), 6u);
    inner->nodes.clear();
}

}  // namespace
