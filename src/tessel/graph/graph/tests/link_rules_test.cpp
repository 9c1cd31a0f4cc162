/*
 * Tests validate_link's refusals at both strictness levels, together with the walks and editor
 * helpers built around the link rules. The helpers covered are reachability and depth on a cyclic
 * graph, pin dimming during drags, Link Selected, autolink chaining, and aligning a new node to a
 * dropped link. Rules registers three test node types and a custom pin checker. Rule_Types is its
 * first base, so those infos are built before the Editor base and destroyed after it. Each
 * validation case builds a small graph through its own lambda. It then checks one output-input
 * pair twice, once strictly and once allowing replacement.
 */
#include "tessel/graph/graph/link_rules.h"

#include <functional>

#include "editor_fixture.h"
#include "graph/pin.h"
#include "tessel/graph/graph/bulk.h"

namespace editor_test {

// A box with a free and a singleton input and a free and a singleton output.
struct Node_Box : graph::Node {
    double gain = 1;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Box, gain)
// Takes shapes only, and feeds shapes only.
struct Node_Picky : graph::Node {
    double gain = 1;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Picky, gain)
// A reroute: its input stands for what its output is linked to, and the other way round.
struct Node_Relay : graph::Node {
    double gain = 1;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Relay, gain)

namespace {

using graph::Input_Pin;
using graph::Output_Pin;
namespace message = graph::link_message;

// These indexes follow the box's pin order: In and Out are free, while Single and Solo are
// singletons.
enum { In = 0, Single = 1 };
enum { Out = 0, Solo = 1 };

// The registry's extra check refuses only camera-to-box links. Otherwise it returns a default
// result, which the accepted cases below show as passing.
graph::Pin_Compatibility no_camera_into_box(Output_Pin* output, Input_Pin* input) {
    if (output->parent->info->type == graph::type_id_of<Node_Camera> &&
        input->parent->info->type == graph::type_id_of<Node_Box>)
        return {false, "Cameras do not feed boxes"};
    return {};
}

// The node types outlive the graph and the registry of the editor fixture.
struct Rule_Types {
    const graph::Type_Id shape_only[1] = {graph::type_id_of<Node_Shape>};
    graph::Node_Info box, picky, relay;
};

struct Rules : Rule_Types, Editor {
    Rules() {
        box.label = "Box";
        box.parameters = {{.name = "gain", .default_value = graph::default_value(graph::kind_f64, {1})}};
        box.input_pins = {{.label = "In"}, {.label = "Single", .singleton = true}};
        box.output_pins = {{.label = "Out"}, {.label = "Solo", .singleton = true}};
        // Picky and relay start as copies of box, keeping its gain parameter, and then get their
        // own pins.
        picky = box;
        picky.label = "Picky";
        // The shape_only array in Rule_Types backs compatible_types, so it must live as long as
        // these infos.
        picky.input_pins = {{.label = "Only shapes", .compatible_types = shape_only}};
        picky.output_pins = {{.label = "To shapes", .compatible_types = shape_only}};
        relay = box;
        relay.label = "Relay";
        relay.input_pins = {{.label = "In"}};
        relay.output_pins = {{.label = "Out"}};
        EXPECT_TRUE(graph::registry_add_node<Node_Box>(registry, &box).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Picky>(registry, &picky).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Relay>(registry, &relay).ok);
        // The checker is set after registration. Its message shows up in the "the registry's
        // checker" case.
        registry.check_pin_compatibility = no_camera_into_box;
    }
    graph::Node* box_node() { return add<Node_Box>(0, 0); }
    graph::Node* relay_node() {
        graph::Node* r = add<Node_Relay>(0, 0);
        // The relay's two pins point at each other, so the rules see through the reroute to what
        // lies on either side.
        r->inputs[0]->passthrough = r->outputs[0];
        r->outputs[0]->passthrough = r->inputs[0];
        return r;
    }
    graph::Link_Check check(Output_Pin* from, Input_Pin* to, bool allow_replace) {
        return tessel_graph_graph::validate_link(&registry, from, to, allow_replace);
    }
};

void link(graph::Node* from, int out, graph::Node* to, int in) { graph::link_pin(from->outputs[out], to->inputs[in]); }

struct Pair {
    Output_Pin* from;
    Input_Pin* to;
};

TEST_F(Rules, EveryCheckInBothStrictnessLevels) {
    struct Case {
        const char* name;
        std::function<Pair(Rules&)> build;
        std::string_view strict, replacing;  // the refusal; empty: accepted
    };
    const Case cases[] = {
        {"the link exists",
         [](Rules& r) {
             graph::Node *a = r.box_node(), *b = r.box_node();
             link(a, Out, b, In);
             return Pair{a->outputs[Out], b->inputs[In]};
         },
         message::exists, message::exists},
        {"N1 -> N2 -> N3 plus N1 -> N3",
         [](Rules& r) {
             graph::Node *n1 = r.box_node(), *n2 = r.box_node(), *n3 = r.box_node();
             link(n1, Out, n2, In);
             link(n2, Out, n3, In);
             // The path through n2 already joins n1 to n3, so the direct link is refused when
             // strict but accepted when replacing.
             return Pair{n1->outputs[Out], n3->inputs[In]};
         },
         message::effective_exists, ""},
        {"one node's own pins",
         [](Rules& r) {
             graph::Node* a = r.box_node();
             return Pair{a->outputs[Out], a->inputs[In]};
         },
         message::same_parent, message::same_parent},
        {"one node's pins through two reroutes",
         [](Rules& r) {
             graph::Node *a = r.box_node(), *r1 = r.relay_node(), *r2 = r.relay_node();
             link(a, Out, r1, In);
             link(r2, Out, a, In);
             // r1 follows a's output and r2 leads into a's input, so joining them would link a to
             // itself through both reroutes.
             return Pair{r1->outputs[Out], r2->inputs[In]};
         },
         message::same_parent, message::same_parent},
        {"a singleton input with its link",
         [](Rules& r) {
             graph::Node *x = r.box_node(), *a = r.box_node(), *b = r.box_node();
             link(x, Out, b, Single);
             // b's singleton input already holds x, so only the replacing check lets a second
             // source in.
             return Pair{a->outputs[Out], b->inputs[Single]};
         },
         message::input_singleton, ""},
        {"a singleton output with its link",
         [](Rules& r) {
             graph::Node *a = r.box_node(), *b = r.box_node(), *c = r.box_node();
             link(a, Solo, b, In);
             // a's Solo output already feeds b, so strict refuses a link to c, while replacing
             // accepts it.
             return Pair{a->outputs[Solo], c->inputs[In]};
         },
         message::output_singleton, ""},
        {"an input for shapes fed by a camera",
         [](Rules& r) {
             graph::Node *cam = r.add<Node_Camera>(0, 0), *p = r.add<Node_Picky>(0, 0);
             return Pair{cam->outputs[0], p->inputs[0]};
         },
         message::node_incompatible, message::node_incompatible},
        {"an output for shapes into a box",
         [](Rules& r) {
             graph::Node *p = r.add<Node_Picky>(0, 0), *b = r.box_node();
             return Pair{p->outputs[0], b->inputs[In]};
         },
         message::output_incompatible, message::output_incompatible},
        {"a reroute standing for a fed input and a singleton one",
         [](Rules& r) {
             graph::Node *x = r.box_node(), *a = r.box_node(), *c = r.box_node(), *b = r.box_node();
             graph::Node* relay = r.relay_node();
             link(x, Out, c, In);
             link(relay, Out, c, In);
             link(relay, Out, b, Single);
             // Through its output, the relay already stands for c's fed input and b's singleton
             // input, so a new source into it is refused at both levels.
             return Pair{a->outputs[Out], relay->inputs[0]};
         },
         message::destination_singleton, message::destination_singleton},
        {"a reroute fed twice into a singleton input",
         [](Rules& r) {
             graph::Node *x = r.box_node(), *y = r.box_node(), *b = r.box_node();
             graph::Node* relay = r.relay_node();
             link(x, Out, relay, In);
             link(y, Out, relay, In);
             // With x and y both feeding the relay, linking it into b's singleton input would
             // bring two sources there.
             return Pair{relay->outputs[0], b->inputs[Single]};
         },
         message::destination_effective, message::destination_effective},
        {"a reroute whose second pin refuses",
         [](Rules& r) {
             graph::Node *cam = r.add<Node_Camera>(0, 0), *c = r.add<Node_Emitter>(0, 0),
                         *p = r.add<Node_Picky>(0, 0);
             graph::Node* relay = r.relay_node();
             link(relay, Out, c, 0);
             link(relay, Out, p, 0);
             // The relay feeds an emitter and the picky node, which takes shapes only, so the
             // camera into the relay is refused as node_incompatible.
             return Pair{cam->outputs[0], relay->inputs[0]};
         },
         message::node_incompatible, message::node_incompatible},
        {"a cycle",
         [](Rules& r) {
             graph::Node *n1 = r.box_node(), *n2 = r.box_node(), *n3 = r.box_node();
             link(n1, Out, n2, In);
             link(n2, Out, n3, In);
             // n1 already reaches n3, so n3 back into n1 would close a loop.
             return Pair{n3->outputs[Out], n1->inputs[In]};
         },
         message::cycle, message::cycle},
        {"the registry's checker",
         [](Rules& r) {
             graph::Node *cam = r.add<Node_Camera>(0, 0), *b = r.box_node();
             return Pair{cam->outputs[0], b->inputs[In]};
         },
         "Cameras do not feed boxes", "Cameras do not feed boxes"},
        {"a dangling reroute",
         [](Rules& r) {
             graph::Node *a = r.box_node(), *relay = r.relay_node();
             // A relay with no links has nothing to check behind it, so the link is accepted.
             return Pair{a->outputs[Out], relay->inputs[0]};
         },
         "", ""},
        {"two free pins",
         [](Rules& r) {
             graph::Node *a = r.box_node(), *b = r.box_node();
             return Pair{a->outputs[Out], b->inputs[Single]};
         },
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Pair p = c.build(*this);
        // The same pair is checked at both levels without being rebuilt.
        for (const bool replacing : {false, true}) {
            const std::string_view expected = replacing ? c.replacing : c.strict;
            const graph::Link_Check result = check(p.from, p.to, replacing);
            EXPECT_EQ(result.ok, expected.empty()) << (replacing ? "replacing" : "strict");
            EXPECT_EQ(result.reason, expected) << (replacing ? "replacing" : "strict");
        }
    }
}

TEST_F(Rules, CyclicGraphEnds) {
    // Only a damaged file or a hand-made link closes a loop; the walks still end.
    graph::Node *a = box_node(), *b = box_node(), *c = box_node();
    link(a, Out, b, In);
    link(b, Out, a, In);
    EXPECT_FALSE(tessel_graph_graph::pin_reaches_pin(a->outputs[Out], c->inputs[In]));
    EXPECT_FALSE(tessel_graph_graph::node_reaches_node(a, c));
    EXPECT_EQ(check(a->outputs[Out], c->inputs[In], false).reason, "");
    EXPECT_EQ(check(c->outputs[Out], a->inputs[Single], false).reason, "");

    std::unordered_map<graph::Node*, int64_t> depths;
    tessel_graph_graph::set_depth({a, b, c}, &depths, a, 0);
    // Every depth staying below the node count shows that the walk did not keep deepening around
    // the loop.
    for (const auto& [node, depth] : depths) EXPECT_LT(depth, int64_t(g->nodes.size()));
}

TEST_F(Rules, DragDimmingLinkSelectedAndAutolink) {
    tessel_graph_graph::Graph_Editor_State state;
    state.graph = g;
    graph::Node *a = box_node(), *b = box_node(), *c = box_node();
    link(a, Out, b, In);

    // A drag from an output dims every output, its own included, and the inputs the rules
    // refuse; a drag from an input, the other way round.
    state.drag_from_output = b->outputs[Out];
    for (graph::Node* n : {a, b, c})
        for (Output_Pin* o : n->outputs) EXPECT_TRUE(tessel_graph_graph::pin_rejects_drag(&state, o));
    // a already feeds b, so b's output into a would close a loop.
    EXPECT_TRUE(tessel_graph_graph::pin_rejects_drag(&state, a->inputs[In]));  // a cycle
    EXPECT_TRUE(tessel_graph_graph::pin_rejects_drag(&state, b->inputs[In]));  // its own node
    EXPECT_FALSE(tessel_graph_graph::pin_rejects_drag(&state, c->inputs[In]));
    state.drag_from_output = nullptr;
    state.drag_from_input = c->inputs[In];
    // When dragging from c's input, a's input is dimmed because it is an input, and c's output
    // because it belongs to c itself.
    EXPECT_TRUE(tessel_graph_graph::pin_rejects_drag(&state, a->inputs[Single]));
    EXPECT_TRUE(tessel_graph_graph::pin_rejects_drag(&state, c->outputs[Out]));
    EXPECT_FALSE(tessel_graph_graph::pin_rejects_drag(&state, a->outputs[Out]));
    state.drag_from_input = nullptr;
    // With no drag under way, nothing is dimmed.
    EXPECT_FALSE(tessel_graph_graph::pin_rejects_drag(&state, a->outputs[Out]));

    // "Link Selected" on a singleton input: the first node's first acceptable output only.
    graph::Node *target = box_node(), *s1 = box_node(), *s2 = box_node(), *s3 = box_node();
    graph::Node* const selected[] = {s1, s2, s3};
    tessel_graph_graph::link_selected(&registry, target->inputs[Single], selected);
    // Only s1's Out is linked, since the singleton input takes one source.
    EXPECT_EQ(target->inputs[Single]->raw_links, std::vector<graph::Pin*>{s1->outputs[Out]});
    for (graph::Node* n : {s2, s3})
        for (Output_Pin* o : n->outputs) EXPECT_TRUE(o->raw_links.empty());
    // From an output: every free input of every node, but no second path to a node.
    tessel_graph_graph::link_selected(&registry, s2->outputs[Out], std::vector<graph::Node*>{s3});
    // s3's two free inputs are linked in pin order, In before Single.
    EXPECT_EQ(s2->outputs[Out]->raw_links, (std::vector<graph::Pin*>{s3->inputs[In], s3->inputs[Single]}));
}

TEST_F(Rules, AutolinkChainsNodesLeftToRight) {
    graph::Node *left = add<Node_Box>(0, 0), *middle = add<Node_Box>(300, 0), *right = add<Node_Box>(600, 0);
    frame_at({-10, -10});
    std::vector<graph::Node*> list{right, left, middle};
    // node_position_less orders the nodes left to right by position.
    std::sort(list.begin(), list.end(), tessel_graph_graph::node_position_less);
    EXPECT_EQ(list, (std::vector<graph::Node*>{left, middle, right}));
    std::unordered_set<graph::Node*> visited;
    // The visited set is shared across calls, and each node's Out ends up linked to the In of the
    // node after it.
    for (graph::Node* n : list) tessel_graph_graph::traverse(state(), n, list, &visited);
    EXPECT_EQ(graph::linked_real_pins(left->outputs[Out]), (std::vector<graph::Pin*>{middle->inputs[In]}));
    EXPECT_EQ(graph::linked_real_pins(middle->outputs[Out]), (std::vector<graph::Pin*>{right->inputs[In]}));
    EXPECT_TRUE(right->outputs[Out]->raw_links.empty());
}

TEST_F(Rules, NodeMadeForADroppedLinkPutsItsPinAtTheDropPoint) {
    graph::Node* node = add<Node_Box>(100, 80);
    frame_at({-10, -10});
    frame_at({-10, -10});  // the view centred by the first frame
    const tessel::Rect before = rect_of(node);
    h.begin_frame({});
    // The alignment runs inside its own frame, between begin_frame and end_frame.
    tessel_graph_graph::align_node_to_pin(h.ctx(), state(), g, node, node->outputs[Out]);
    h.end_frame();
    frame_at({-10, -10});
    const tessel::Rect pin = rect_of(node->outputs[Out]);
    // The pin's right edge and vertical middle land within a pixel of where the node's top-left
    // was.
    EXPECT_NEAR(pin.x + pin.w, before.x, 1);
    EXPECT_NEAR(pin.y + pin.h / 2, before.y, 1);
}

}  // namespace
}  // namespace editor_test
