// Links, relays, parameter pins and the node types a pin accepts.

#include <gtest/gtest.h>

#include "graph/pin.h"
#include "test_nodes.h"
#include "wired_nodes.h"

namespace {

using namespace wired;

// Copies the link list, so EXPECT_EQ can compare it with a plain vector.
std::vector<graph::Pin*> links_of(const graph::Pin* pin) { return pin->raw_links; }

TEST(GraphLinks, LinkTable) {
    Wired_Graph g;
    Node_Gate *a = g.add(), *b = g.add(), *c = g.add(), *d = g.add();

    // A singleton input's link is replaced: the old source no longer holds it.
    link(a, Out, d, One);
    link(b, Out, d, One);
    EXPECT_EQ(links_of(d->inputs[One]), std::vector<graph::Pin*>{b->outputs[Out]});
    EXPECT_TRUE(a->outputs[Out]->raw_links.empty());

    // The same link made twice exists once, on both sides.
    link(a, Out, d, In);
    link(a, Out, d, In);
    EXPECT_EQ(links_of(d->inputs[In]), std::vector<graph::Pin*>{a->outputs[Out]});
    EXPECT_EQ(links_of(a->outputs[Out]), std::vector<graph::Pin*>{d->inputs[In]});

    // One output to two inputs and three outputs to one input all stay.
    link(a, Out, c, In);
    link(b, Out, d, In);
    link(c, Out, d, In);
    // Links are listed in the order they were made, on the output side and on the input side
    // alike.
    EXPECT_EQ(links_of(a->outputs[Out]), (std::vector<graph::Pin*>{d->inputs[In], c->inputs[In]}));
    EXPECT_EQ(links_of(d->inputs[In]), (std::vector<graph::Pin*>{a->outputs[Out], b->outputs[Out], c->outputs[Out]}));

    // Removing a middle link moves the last one into its slot.
    graph::unlink_pins(d->inputs[In], b->outputs[Out]);
    EXPECT_EQ(links_of(d->inputs[In]), (std::vector<graph::Pin*>{a->outputs[Out], c->outputs[Out]}));
    // b keeps only its link to d's singleton input from the start of the test.
    EXPECT_EQ(links_of(b->outputs[Out]), std::vector<graph::Pin*>{d->inputs[One]});

    // A deleted node leaves no pointer in its partners.
    g.ctx->nodes.erase(std::find(g.ctx->nodes.begin(), g.ctx->nodes.end(), d));
    graph::delete_node(d);
    for (graph::Node* n : {static_cast<graph::Node*>(a), static_cast<graph::Node*>(b), static_cast<graph::Node*>(c)})
        for (graph::Output_Pin* pin : n->outputs)
            for (graph::Pin* other : pin->raw_links) EXPECT_NE(other->parent, static_cast<graph::Node*>(d));
    // Only a's link to c remains once d is gone.
    EXPECT_EQ(links_of(a->outputs[Out]), std::vector<graph::Pin*>{c->inputs[In]});

    // A pin of another node is not removed; the node's own goes with its links.
    graph::remove_pin(a, c->inputs[In]);
    // c still has all four of its inputs.
    EXPECT_EQ(c->inputs.size(), 4u);
    graph::remove_pin(c, c->inputs[In]);
    EXPECT_EQ(c->inputs.size(), 3u);
    EXPECT_EQ(c->inputs[0]->info->label, "One");
    // Removing the pin also drops its link from a's output.
    EXPECT_TRUE(a->outputs[Out]->raw_links.empty());
}

TEST(GraphLinks, RelaysResolveAndCollectInLinkOrder) {
    Wired_Graph g;
    Node_Gate *source = g.add(), *relay = g.add(), *x = g.add(), *y = g.add();
    graph::Input_Pin* r = relay->inputs[In];
    // A relay: its input stands for whatever its output links to.
    r->passthrough = relay->outputs[Out];

    // Leading nowhere: nil, or the relay itself when asked to keep it.
    EXPECT_EQ(graph::resolve_passthrough_pin(r, false), nullptr);
    EXPECT_EQ(graph::resolve_passthrough_pin(r, true), r);
    std::vector<graph::Pin*> list;
    // Collecting appends only real, non-relay pins, and finds none while the relay's output has no
    // links.
    graph::collect_passthrough_pins(list, r);
    EXPECT_TRUE(list.empty());

    link(relay, Out, x, In);
    link(relay, Out, y, One);
    // Resolving returns the first real pin in link order, and collecting returns every one.
    EXPECT_EQ(graph::resolve_passthrough_pin(r, false), x->inputs[In]);
    graph::collect_passthrough_pins(list, r);
    EXPECT_EQ(list, (std::vector<graph::Pin*>{x->inputs[In], y->inputs[One]}));
    EXPECT_TRUE(graph::pin_is_singleton(r));  // y's "One" stands behind it

    // Linking into the relay unlinks it first, as it is singleton by what it stands for.
    graph::link_pin(source->outputs[Out], r);
    // Following the source's output through the relay gives the real pins behind it, in the
    // relay's link order.
    EXPECT_EQ(graph::linked_real_pins(source->outputs[Out]),
              (std::vector<graph::Pin*>{x->inputs[In], y->inputs[One]}));
}

TEST(GraphLinks, ControlPinCountsOnlyLinksThatLeadSomewhere) {
    graph::Node_Info info = plain_info("Camera", true);
    info.input_pins = {{.label = "Control"}};
    info.parameters = {{.name = "friction", .default_value = graph::default_value(graph::kind_f64, {0})}};
    Wired_Graph g;
    // A camera-like type registered under the collider's record type, with one input labelled
    // Control and a friction parameter.
    ASSERT_TRUE(graph::registry_add_node(g.registry, &info, graph::node_record_type<demo::Node_Collider>()).ok);
    graph::Node* camera = g.make<demo::Node_Collider>();
    graph::add_node_without_selecting(g.ctx, camera);
    Node_Gate *relay = g.add(), *mod = g.add();
    EXPECT_FALSE(graph::is_control_pin_linked(camera));
    // Here the relay points the other way: its output stands for its input's links, so the
    // camera's link counts only once something feeds the relay.
    relay->outputs[Out]->passthrough = relay->inputs[In];
    graph::link_pin(relay->outputs[Out], camera->inputs[0]);
    EXPECT_FALSE(graph::is_control_pin_linked(camera));
    link(mod, Out, relay, In);
    EXPECT_TRUE(graph::is_control_pin_linked(camera));
    EXPECT_EQ(graph::find_input_pin_by_label(camera, "Control"), camera->inputs[0]);
    EXPECT_EQ(graph::find_input_pin_by_label(camera, "Missing"), nullptr);
}

TEST(GraphParameterPins, KindsAndOrder) {
    Wired_Registry w;
    w.registry.compatible_types_modulator = {1, 2, 3, 4, 5, 6, 7, 8};
    w.registry.compatible_types_color = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    w.registry.compatible_types_color_gradient = {21, 22};
    auto* paint = w.make<Node_Paint>();

    // A colour parameter takes its accepted types from the registry's colour list. It is unique
    // and not singleton.
    graph::Input_Pin* color = graph::add_parameter_pin(paint, P_Color);
    EXPECT_TRUE(std::ranges::equal(color->info->compatible_types, w.registry.compatible_types_color));
    EXPECT_FALSE(color->info->singleton);
    EXPECT_EQ(color->info->label, "Color");
    EXPECT_EQ(color->info->description, "Parameter override");
    EXPECT_TRUE(color->info->unique);
    // A gradient parameter uses the gradient list and is singleton, while a number uses the
    // modulator list.
    graph::Input_Pin* ramp = graph::add_parameter_pin(paint, P_Ramp);
    EXPECT_TRUE(std::ranges::equal(ramp->info->compatible_types, w.registry.compatible_types_color_gradient));
    EXPECT_TRUE(ramp->info->singleton);
    graph::Input_Pin* amount = graph::add_parameter_pin(paint, P_Amount);
    EXPECT_TRUE(std::ranges::equal(amount->info->compatible_types, w.registry.compatible_types_modulator));
    EXPECT_EQ(graph::add_parameter_pin(paint, P_Name), nullptr);  // a text cannot be driven
    // An unknown parameter id gives no pin.
    EXPECT_EQ(graph::add_parameter_pin(paint, 99), nullptr);
    // parameter_pins maps each parameter id to its pin.
    EXPECT_EQ(paint->parameter_pins.at(P_Amount), amount);

    // A colour pin keeps several links.
    Node_Gate* a = w.make<Node_Gate>();
    Node_Gate* b = w.make<Node_Gate>();
    graph::link_pin(a->outputs[Out], color);
    graph::link_pin(b->outputs[Out], color);
    EXPECT_EQ(color->raw_links.size(), 2u);
    graph::delete_node(a);
    graph::delete_node(b);
    graph::delete_node(paint);

    // Pins for 5 then 2 follow the fixed inputs as 2, 5.
    demo::Test_Registry t;
    auto* sim = t.make<demo::Node_Simulation>();
    graph::add_parameter_pin(sim, 5);
    graph::add_parameter_pin(sim, 2);
    // Two fixed inputs come first, with Colliders third. The parameter pins follow in parameter
    // order, whatever order they were added in.
    ASSERT_EQ(sim->inputs.size(), 5u);
    EXPECT_EQ(sim->inputs[2]->info->label, "Colliders");
    EXPECT_EQ(sim->inputs[3]->info->param_idx, 3);
    EXPECT_EQ(sim->inputs[4]->info->param_idx, 6);
    graph::delete_node(sim);
}

TEST(GraphParameterPins, CompatibleTypesSortedByName) {
    Wired_Registry w;
    const auto color_type = graph::type_id_of<Node_Color>;
    const auto step_type = graph::type_id_of<Node_Mod_Step>;
    // Node_Color has no output pin, so it cannot feed the pin.
    w.registry.compatible_types_color = {step_type, color_type, sine_type, gate_type};
    auto* paint = w.make<Node_Paint>();
    graph::Input_Pin* pin = graph::add_parameter_pin(paint, P_Color);
    // Types are filtered to those with an output pin and sorted by name.
    EXPECT_EQ(graph::get_pins_compatible_types(w.registry, pin),
              (std::vector<graph::Type_Id>{gate_type, sine_type, step_type}));

    // From an output typed for sines: only types with an input that takes anything.
    auto* gate = w.make<Node_Gate>();
    EXPECT_EQ(graph::get_pins_compatible_types(w.registry, gate->outputs[To_Sine]), std::vector<graph::Type_Id>{});
    // A plain output reaches the gate and paint types, both of which have an input that takes
    // anything.
    EXPECT_EQ(graph::get_pins_compatible_types(w.registry, gate->outputs[Out]),
              (std::vector<graph::Type_Id>{gate_type, graph::type_id_of<Node_Paint>}));
    graph::delete_node(gate);
    graph::delete_node(paint);
}

TEST(GraphLinkValidation, EachReasonInOrder) {
    Wired_Graph g;
    Node_Gate *a = g.add(), *b = g.add(), *c = g.add(), *relay = g.add(), *d = g.add(), *e = g.add();
    auto* sine = g.add<Node_Mod_Sine>();
    // Returns only the refusal reason, and an empty reason means the link is allowed. replacing
    // lets a link that would displace an existing one pass.
    auto check = [](graph::Node* from, size_t out, graph::Node* to, size_t in, bool replacing = false) {
        return graph::validate_link(from->outputs[out], to->inputs[in], replacing).reason;
    };

    link(a, Out, b, In);
    EXPECT_EQ(check(a, Out, b, In), "Connection already exists");
    relay->inputs[In]->passthrough = relay->outputs[Out];
    link(relay, Out, b, In);
    // a already reaches b, and the relay resolves to b's input, so linking a into the relay would
    // repeat that link.
    EXPECT_EQ(check(a, Out, relay, In), "Effective connection already exists");
    EXPECT_EQ(check(a, Out, relay, In, true), "");
    EXPECT_EQ(check(a, Out, a, One), "Pins share the same parent");
    link(c, Out, d, One);
    EXPECT_EQ(check(a, Out, d, One), "Input can only have one connection");
    EXPECT_EQ(check(a, Out, d, One, true), "");
    link(c, Single, d, In);
    // c's Single output already has its one link into d.
    EXPECT_EQ(check(c, Single, a, In), "Output can only have one connection");
    // Only_Sine accepts sine nodes, so a gate is refused and the sine node below is accepted.
    EXPECT_EQ(check(a, Out, d, Only_Sine), "Node is not compatible with input pin");
    EXPECT_EQ(check(sine, Out, d, Only_Sine), "");
    EXPECT_EQ(check(a, To_Sine, d, In), "Output pin is not compatible with node");

    // The relay now also stands for e's singleton input, which holds its one link.
    link(relay, Out, e, One);
    EXPECT_EQ(check(a, Out, relay, In, true), "Destination input can only have one effective connection");
    link(c, Out, relay, In);
    // Once c feeds the relay directly, the relay's own input holds a link that replacing cannot
    // lift.
    EXPECT_EQ(check(a, Out, relay, In, true), "Destination input can only have one connection");

    // c already links into d, so d into c would close a cycle, while d into a would not.
    EXPECT_EQ(check(d, Out, c, In), "Connection would result in a cycle");
    EXPECT_EQ(check(d, Out, a, In), "");
    EXPECT_EQ(check(a, Out, d, Refused), "Output pin is not compatible with node");
    EXPECT_EQ(check(a, Out, d, In), "");
    // A null output is refused rather than dereferenced.
    EXPECT_FALSE(graph::validate_link(nullptr, d->inputs[In], false).ok);
}

TEST(GraphLinkValidation, LinksFromFilesAreCheckedAndRefusalsDropped) {
    Wired_Graph g;
    Node_Gate *a = g.add(), *b = g.add();
    // Returns whether the link was made, and a refused link is simply not made.
    EXPECT_TRUE(graph::link_pin_if_valid(a->outputs[Out], b->inputs[In]));
    EXPECT_FALSE(graph::link_pin_if_valid(b->outputs[Out], a->inputs[In]));  // a cycle
    EXPECT_FALSE(graph::link_pin_if_valid(a->outputs[Out], a->inputs[In]));
    EXPECT_TRUE(b->outputs[Out]->raw_links.empty());
    // The refused self-link leaves a's input with no links.
    EXPECT_EQ(a->inputs[In]->raw_links.size(), 0u);
}

}  // namespace
