// What the graph error check reports, on stand-ins with the persistent names and pins of
// the Simulation, Volume Processing, Scene and Shading nodes.

#include "fumorant2/nodes/graph_errors.h"
#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/nodes/tests/node_fixture.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "testsupport/log_capture.h"

#include <algorithm>

namespace {

using Texts = std::vector<std::string_view>;

// Keeps the errors in the order the check returned them, since the tests compare whole ordered
// lists.
Texts texts(const std::vector<nodes::Graph_Error>& errors) {
    Texts out;
    for (const nodes::Graph_Error& e : errors) out.push_back(e.text);
    return out;
}

struct Node_Simulation : graph::Node {
    double level = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Simulation, level)
struct Node_Volume : graph::Node {
    double level = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Volume, level)
struct Node_Scene : graph::Node {
    double level = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Scene, level)
struct Node_Shading : graph::Node {
    double level = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Shading, level)
// A node whose output stands for its input: a relay, as subgraph pins are.
struct Node_Relay : graph::Node {
    double level = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Relay, level)

graph::Node_Info stand_in(std::string_view label, std::vector<graph::Pin_Info_Base> inputs,
                          std::vector<graph::Pin_Info_Base> outputs) {
    graph::Node_Info info;
    info.label = label;
    info.parameters = {{.name = "level", .default_value = graph::default_value(graph::kind_f64, {0})}};
    info.input_pins = std::move(inputs);
    info.output_pins = std::move(outputs);
    return info;
}

struct Errors : node_test::Graph {
    Errors() {
        add_type<Node_Simulation>(stand_in("Simulation", {{.label = "Forces"}}, {{.label = "Volume"}, {.label = "Particles"}}));
        add_type<Node_Volume>(stand_in("Volume Processing", {{.label = "Volume"}}, {{.label = "Volume"}}));
        add_type<Node_Scene>(stand_in("Scene", {{.label = "Shading"}, {.label = "Volume"}, {.label = "Particles"}},
                                      {{.label = "Scene"}}));
        add_type<Node_Shading>(stand_in("Shading", {{.label = "Lights"}}, {{.label = "Shading"}}));
        add_type<Node_Relay>(stand_in("Relay", {{.label = "In"}}, {{.label = "Out"}}));
        add_type<nodes::Node_Light_Point>(nodes::init_light_point_node_info, nodes::light_point_node_info);
    }
    // Simulation, Scene and Shading, with the scene shaded and lit; the volume not linked.
    struct Parts {
        Node_Simulation* sim;
        Node_Scene* scene;
        Node_Shading* shading;
    };
    // The Scene's Shading input is fed by Shading output 0, and a new Point Light feeds Shading's
    // Lights; nothing reaches the Scene's Volume or Particles, so the graph is one link short of
    // complete.
    Parts lit_scene() {
        Parts p{add<Node_Simulation>(), add<Node_Scene>(), add<Node_Shading>()};
        node_test::link(p.shading, 0, p.scene, "Shading");
        node_test::link(add<nodes::Node_Light_Point>(), 0, p.shading, "Lights");
        return p;
    }
    // With fix true the same checks return the instruction texts in place of the problem texts.
    Texts errors(bool fix = false) { return texts(nodes::get_all_graph_errors(ctx, fix)); }
};

// On an empty graph every check fails, in a fixed order: the three missing nodes, then the Scene's
// inputs, then the Scene-to-Shading link. The fix texts follow the same order one for one.
TEST(GraphErrors, EmptyGraphInOrder) {
    Errors g;
    EXPECT_EQ(g.errors(), (Texts{"No \"Simulation\" node", "No \"Scene\" node", "No \"Shading\" node",
                                 "No \"Volume\" no \"Particles\" connected to \"Scene\"",
                                 "\"Scene\" node not connected to \"Shading\""}));
    EXPECT_EQ(g.errors(true), (Texts{"Create a \"Simulation\" node", "Create a \"Scene\" node",
                                     "Create a \"Shading\" node",
                                     "Connect either \"Volume\" or \"Particles\" pins of the \"Scene\" node",
                                     "Connect the \"Scene\" node to the \"Shading\" node"}));
}

// A Volume Processing node only counts once both of its links exist: fed by the Simulation but not
// yet linked to the Scene, it still leaves the volume error.
TEST(GraphErrors, CompleteGraphsHaveNone) {
    Errors direct;
    auto p = direct.lit_scene();
    node_test::link(p.sim, 0, p.scene, "Volume");
    EXPECT_EQ(direct.errors(), Texts{});

    Errors processed;
    auto q = processed.lit_scene();
    auto* vol = processed.add<Node_Volume>();
    node_test::link(q.sim, 0, vol, "Volume");
    EXPECT_EQ(processed.errors(), Texts{"No \"Volume\" no \"Particles\" connected to \"Scene\""});
    node_test::link(vol, 0, q.scene, "Volume");
    EXPECT_EQ(processed.errors(), Texts{});
}

// A second Simulation is reported as "No Simulation", and the link from the first one no longer
// satisfies the Scene's volume check either.
TEST(GraphErrors, TwoSimulationsCountAsNone) {
    Errors g;
    auto p = g.lit_scene();
    node_test::link(p.sim, 0, p.scene, "Volume");
    g.add<Node_Simulation>();
    EXPECT_EQ(g.errors(), (Texts{"No \"Simulation\" node", "No \"Volume\" no \"Particles\" connected to \"Scene\""}));
}

// A relay passing through to its own unlinked input does not count as a lighting node, and the fix
// text here equals the error text; once a Point Light feeds the relay's In pin, the chain resolves
// to a real output and no error is left.
TEST(GraphErrors, LightsMustLeadToARealPin) {
    Errors g;
    auto* sim = g.add<Node_Simulation>();
    auto* scene = g.add<Node_Scene>();
    auto* shading = g.add<Node_Shading>();
    node_test::link(sim, 0, scene, "Volume");
    node_test::link(shading, 0, scene, "Shading");
    auto* relay = g.add<Node_Relay>();
    relay->outputs[0]->passthrough = relay->inputs[0];  // nothing behind it
    node_test::link(relay, 0, shading, "Lights");
    const Texts want = {"Connect a lighting node to the \"Shading\" node"};
    EXPECT_EQ(g.errors(), want);
    EXPECT_EQ(g.errors(true), want);
    node_test::link(g.add<nodes::Node_Light_Point>(), 0, relay, "In");
    EXPECT_EQ(g.errors(), Texts{});
}

TEST(GraphErrors, NodeProblemsFollowACompleteGraphAndComeAndGo) {
    Errors g;
    auto p = g.lit_scene();
    auto* relay = g.add<Node_Relay>();
    const std::vector<nodes::Node_Problem> problems = {
        {relay, "relay too deep"}, {p.sim, "grid refused"}, {relay, "relay too deep"}, {relay, "relay left out"}};
    // The problem list holds "relay too deep" twice and is set twice, yet the log gets that line
    // once: duplicates within a list and repeats across calls are logged only once.
    testsupport::Log_Capture log;
    nodes::set_node_errors(g.ctx, problems);
    nodes::set_node_errors(g.ctx, problems);
    EXPECT_EQ(std::ranges::count(log.lines, std::string("relay too deep")), 1) << log.all();

    // A missing piece stops the simulation, so the nodes' problems of an earlier frame
    // are not shown with it.
    const auto missing = nodes::get_all_graph_errors(g.ctx, false);
    EXPECT_EQ(texts(missing), Texts{"No \"Volume\" no \"Particles\" connected to \"Scene\""});
    // While a structural error remains, only it is returned, and graph_lacks_pieces is true.
    EXPECT_TRUE(nodes::graph_lacks_pieces(missing));

    node_test::link(p.sim, 0, p.scene, "Volume");
    const auto complete = nodes::get_all_graph_errors(g.ctx, true);
    EXPECT_FALSE(nodes::graph_lacks_pieces(complete));
    // Once the graph is complete, node problems follow in first-seen order with duplicates
    // dropped: four entries give three texts, each still tied to its node.
    ASSERT_EQ(texts(complete), (Texts{"grid refused", "relay too deep", "relay left out"}));
    EXPECT_EQ(complete[0].node, p.sim);
    EXPECT_EQ(complete[1].node, relay);

    // Each call replaces the whole set: the relay's other problem and the simulation's vanish, and
    // an empty list clears everything.
    nodes::set_node_errors(g.ctx, {{{relay, "relay left out"}}});
    EXPECT_EQ(texts(nodes::get_all_graph_errors(g.ctx, false)), Texts{"relay left out"});
    nodes::set_node_errors(g.ctx, {});
    EXPECT_EQ(texts(nodes::get_all_graph_errors(g.ctx, false)), Texts{});
}

}  // namespace

namespace {

// The program's own node types, registered as at start-up: a lit, shaded scene that the
// Simulation feeds directly is complete.
TEST(GraphErrors, ProgramNodeTypesMakeACompleteGraph) {
    test_nodes::Project p;
    auto* sim = p.add<nodes::Node_Simulation>();
    auto* scene = p.add<nodes::Node_Scene>();
    auto* shading = p.add<nodes::Node_Shading>();
    auto* spot = p.add<nodes::Node_Light_Spot>();
    for (graph::Node* n : std::initializer_list<graph::Node*>{sim, scene, shading, spot}) n->on = true;
    graph::Input_Pin* lights = graph::find_input_pin_by_label(shading, "Lights");
    // A spot light's output is accepted by the Shading node's Lights input and refused by the
    // Scene's Volume input.
    ASSERT_TRUE(graph::validate_link(spot->outputs[0], lights, false).ok);
    ASSERT_FALSE(graph::validate_link(spot->outputs[0], graph::find_input_pin_by_label(scene, "Volume"), false).ok);
    graph::link_pin(spot->outputs[0], lights);
    graph::link_pin(shading->outputs[0], graph::find_input_pin_by_label(scene, "Shading"));
    EXPECT_EQ(texts(nodes::get_all_graph_errors(p.ctx, false)),
              Texts{"No \"Volume\" no \"Particles\" connected to \"Scene\""});
    auto* vol = p.add<nodes::Node_Volume>();
    vol->on = true;
    // Simulation output 0 feeds the Volume node, whose output 0 feeds the Scene, which clears the
    // last error.
    graph::link_pin(sim->outputs[0], graph::find_input_pin_by_label(vol, "Volume"));
    graph::link_pin(vol->outputs[0], graph::find_input_pin_by_label(scene, "Volume"));
    EXPECT_EQ(texts(nodes::get_all_graph_errors(p.ctx, false)), Texts{});
}

}  // namespace
