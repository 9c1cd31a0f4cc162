// Searches along links for the node of a type, and the pin questions of panels and the
// editor, on acyclic graphs and on graphs that loop.

#include <gtest/gtest.h>

#include "fumorant2/nodes/node_traversal.h"
#include "graph/registry.h"

namespace {

// A plain part and two target types, all with two inputs and two outputs.
struct Node_Part : graph::Node {
    double level = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Part, level)
struct Node_Simulation : graph::Node {
    double level = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Simulation, level)
struct Node_Scene : graph::Node {
    double level = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Scene, level)

using nodes::Search_Direction;
constexpr auto Up = Search_Direction::Upstream;
constexpr auto Down = Search_Direction::Downstream;

graph::Node_Info part_info(std::string_view label) {
    graph::Node_Info info;
    info.label = label;
    info.parameters = {{.name = "level", .default_value = graph::default_value(graph::kind_f64, {0})}};
    info.input_pins = {{.label = "In"}, {.label = "In 2"}};
    info.output_pins = {{.label = "Out"}, {.label = "Out 2"}};
    return info;
}

struct Graph {
    graph::Node_Info part = part_info("Part"), sim = part_info("Simulation"), scene = part_info("Scene");
    graph::Registry registry;
    graph::Context* ctx;

    Graph() {
        EXPECT_TRUE(graph::registry_add_node<Node_Part>(registry, &part).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Simulation>(registry, &sim).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Scene>(registry, &scene).ok);
        ctx = graph::new_context(&registry);
    }
    ~Graph() {
        graph::delete_context(ctx, true);
        graph::registry_fini(registry);
    }
    template <typename T = Node_Part>
    T* add() {
        auto* node = static_cast<T*>(graph::new_node(&registry, graph::type_id_of<T>));
        graph::add_node_without_selecting(ctx, node);
        return node;
    }
    // A relay node whose input stands for what its output feeds.
    Node_Part* relay() {
        Node_Part* r = add();
        r->inputs[0]->passthrough = r->outputs[0];
        return r;
    }
};

void link(graph::Node* from, size_t output, graph::Node* to, size_t input) {
    graph::link_pin(from->outputs[output], to->inputs[input]);
}

TEST(FindConnectedNode, SeesThroughRelaysAndStopsAtWalls) {
    Graph g;
    auto* collider = g.add();
    auto* sim = g.add<Node_Simulation>();
    Node_Part *r1 = g.relay(), *r2 = g.relay(), *dangling = g.relay();
    link(collider, 0, dangling, 0);  // leads nowhere: contributes nothing
    link(collider, 0, r1, 0);
    link(r1, 0, r2, 0);
    link(r2, 0, sim, 0);
    EXPECT_EQ(nodes::find_connected_node<Node_Simulation>(collider, Down), sim);
    EXPECT_EQ(nodes::find_connected_node<Node_Simulation>(sim, Up), sim);  // itself
    EXPECT_EQ(nodes::find_connected_node<Node_Simulation>(nullptr, Down), nullptr);

    // A disabled Simulation hides the enabled one behind it.
    auto* behind = g.add<Node_Simulation>();
    link(sim, 0, behind, 0);
    sim->disabled = true;
    EXPECT_EQ(nodes::find_connected_node<Node_Simulation>(collider, Down), nullptr);
    sim->disabled = false;
    collider->on = false;
    EXPECT_EQ(nodes::find_connected_node<Node_Simulation>(collider, Down), nullptr);
}

TEST(FindConnectedNode, DepthFirstFirstMatchWins) {
    Graph g;
    // start's first input leads through a two-level branch without a target; its second
    // input leads to a scene. Downstream, two scenes: the first pin's first link wins.
    auto* start = g.add();
    Node_Part *a = g.add(), *a1 = g.add(), *a2 = g.add();
    auto* deep_scene = g.add<Node_Scene>();
    auto* near_scene = g.add<Node_Scene>();
    link(a, 0, start, 0);
    link(a1, 0, a, 0);
    link(a2, 0, a, 1);
    link(near_scene, 0, start, 1);
    EXPECT_EQ(nodes::find_connected_node<Node_Scene>(start, Up), near_scene);
    link(deep_scene, 0, a2, 0);  // now the first branch holds one, deep down
    EXPECT_EQ(nodes::find_connected_node<Node_Scene>(start, Up), deep_scene);

    auto* source = g.add();
    auto* first = g.add<Node_Scene>();
    auto* second = g.add<Node_Scene>();
    auto* via = g.add();
    link(source, 0, via, 0);
    link(via, 0, second, 0);
    link(source, 0, first, 0);
    link(source, 1, second, 1);
    EXPECT_EQ(nodes::find_connected_node<Node_Scene>(source, Down), second);  // via the first link
}

TEST(NodePins, FirstLinkedPinAndUpstream) {
    Graph g;
    Node_Part *target = g.add(), *source = g.add(), *dangling = g.relay();
    graph::Pin* in = target->inputs[0];
    EXPECT_EQ(nodes::first_linked_pin(in), nullptr);
    graph::link_pin(dangling->outputs[1], target->inputs[0]);
    dangling->outputs[1]->passthrough = dangling->inputs[1];  // an output relay with nothing behind it
    link(source, 0, target, 0);
    EXPECT_EQ(nodes::first_linked_pin(in), source->outputs[0]);

    // top <- mid <- low; low also feeds a sibling of mid.
    Node_Part *top = g.add(), *mid = g.add(), *low = g.add(), *sibling = g.add();
    link(mid, 0, top, 0);
    link(low, 0, mid, 0);
    graph::Pin* feeder = g.add()->outputs[0];
    graph::link_pin(static_cast<graph::Output_Pin*>(feeder), sibling->inputs[0]);
    EXPECT_TRUE(nodes::is_pin_upstream_of_node(low->outputs[0], top));
    EXPECT_FALSE(nodes::is_pin_upstream_of_node(feeder, top));
    EXPECT_FALSE(nodes::is_pin_upstream_of_node(low->outputs[1], top));

    EXPECT_TRUE(nodes::nodes_directly_linked(mid, top));
    EXPECT_TRUE(nodes::nodes_directly_linked(top, mid));
    EXPECT_FALSE(nodes::nodes_directly_linked(low, top));
}

TEST(NodeSearches, EndOnLoopsOfLinksAndRelays) {
    Graph g;
    Node_Part *a = g.add(), *b = g.add(), *c = g.add(), *loop = g.relay();
    link(a, 0, b, 0);
    link(b, 0, c, 0);
    link(c, 0, a, 0);
    link(loop, 0, loop, 0);  // a relay that stands for itself
    link(c, 1, loop, 0);
    link(loop, 0, a, 1);
    for (auto direction : {Up, Down}) EXPECT_EQ(nodes::find_connected_node<Node_Scene>(a, direction), nullptr);
    EXPECT_FALSE(nodes::is_pin_upstream_of_node(b->outputs[1], a));
    EXPECT_TRUE(nodes::is_pin_upstream_of_node(c->outputs[0], b));
    EXPECT_EQ(nodes::first_linked_pin(c->outputs[1]), a->inputs[1]);
    EXPECT_TRUE(nodes::nodes_directly_linked(c, a));

    auto* scene = g.add<Node_Scene>();
    link(scene, 0, c, 1);
    EXPECT_EQ(nodes::find_connected_node<Node_Scene>(a, Up), scene);
}

}  // namespace
