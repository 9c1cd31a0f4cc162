/*
 * Tests the override cycler, which moves a parameter's override between none, automation, pin and
 * randomization when cycler_perform_change gets a button press, and then the full parameter row
 * that draws it. The fixture points the host at a dialog box and at a root-graph slot. Each test
 * sets a starting override, clicks, and reads the result with get_parameter_override. Leaving an
 * automation that has keys first raises a question in the dialog. That question is answered
 * through the dialog's callback, and the tests check that the answer looks its nodes up again, so
 * a deleted node, a swapped root graph or a replaced dialog leaves things as they were.
 */
#include "tessel/graph/parameters/override_cycler.h"

#include <gtest/gtest.h>

#include "graph/automation.h"
#include "graph/graph.h"
#include "param_fixture.h"
#include "tessel/dialog_box/dialog_box.h"
#include "tessel/graph/parameters/param_row.h"
#include "tessel/graph/timeline/keying.h"
#include "tessel/options.h"

namespace tessel_graph_parameters {
namespace {

using namespace param_test;
using graph::Parameter_Override;
using tessel::Modifier_Key;

// Param_Frames supplies the host, the graph `g` and the frame helpers. This fixture adds the
// dialog the cycler asks in and the `root` slot the host reads the root graph from.
class Override_Cycler : public ::testing::Test, public Param_Frames {
protected:
    Override_Cycler() {
        host.dialog = &dialog;
        // The host holds the address of `root`, not the context itself, so a test can swap the
        // graph in the slot while a question is pending and the answer will see the new one.
        host.root_graph = &root;
        root = g.context;
    }
    ~Override_Cycler() override {
        // cycler_question_pending is read without any fixture argument. A question left open is
        // therefore answered here with 1, the cancelling answer, before the dialog and graph are
        // destroyed.
        if (cycler_question_pending()) cycler_confirm_callback(dialog.user_data, 1);
    }
    // Wraps one node in an array and passes the host's current time and timeline-keying flag
    // along, so tests that set host.time or key_on_timeline_override see them used. The default
    // Submitted flag stands for a plain click.
    void click_cycler(graph::Node* node, int64_t id, uint32_t flags = tessel::Submitted,
                      tessel::Modifiers modifiers = {}) {
        graph::Node* const nodes[] = {node};
        cycler_perform_change(&host, {.nodes = nodes, .id = id, .button_flags = flags, .modifiers = modifiers,
                                      .time = host.time, .key = host.key_on_timeline_override});
    }
    // An automation of the density with keys at 0 s and 1 s: switching away erases them.
    void two_keys(graph::Node* node) {
        ASSERT_TRUE(graph::add_parameter_automation(node, P_Density));
        tessel_graph_timeline::key_parameter_at_time(node, P_Density, 0, -1);
        tessel_graph_timeline::key_parameter_at_time(node, P_Density, 1, -1);
        // Both keys must land in the first lane for the erase-confirmation tests to raise their
        // question.
        ASSERT_EQ(node->parameter_automation.at(P_Density).lanes[0].keys.size(), 2u);
    }
    // The density's current override kind. Every test here cycles P_Density only.
    Parameter_Override kind(graph::Node* node) { return graph::get_parameter_override(node, P_Density); }

    dialog_box::Dialog_Box dialog;
    graph::Context* root = nullptr;
};

TEST_F(Override_Cycler, StepsForwardBackAndToRandomization) {
    const tessel::Modifiers shift = tessel::set_of(Modifier_Key::Shift);
    struct Case {
        Parameter_Override from;
        uint32_t flags;
        tessel::Modifiers modifiers;
        Parameter_Override to;
    };
    // Traced from the table: Submitted steps None → Automation → Pin → None. Right_Clicked steps
    // the other way, None → Pin → Automation → None. Randomization leaves to None going forward
    // and to Automation going back. Shift with Submitted jumps to Randomization from each of the
    // other three.
    const Case cases[] = {
        {Parameter_Override::None, tessel::Submitted, {}, Parameter_Override::Automation},
        {Parameter_Override::Automation, tessel::Submitted, {}, Parameter_Override::Pin},
        {Parameter_Override::Pin, tessel::Submitted, {}, Parameter_Override::None},
        {Parameter_Override::Randomization, tessel::Submitted, {}, Parameter_Override::None},
        {Parameter_Override::None, tessel::Right_Clicked, {}, Parameter_Override::Pin},
        {Parameter_Override::Pin, tessel::Right_Clicked, {}, Parameter_Override::Automation},
        {Parameter_Override::Automation, tessel::Right_Clicked, {}, Parameter_Override::None},
        {Parameter_Override::Randomization, tessel::Right_Clicked, {}, Parameter_Override::Automation},
        {Parameter_Override::None, tessel::Submitted, shift, Parameter_Override::Randomization},
        {Parameter_Override::Pin, tessel::Submitted, shift, Parameter_Override::Randomization},
        {Parameter_Override::Automation, tessel::Submitted, shift, Parameter_Override::Randomization},
    };
    for (const Case& c : cases) {
        // A fresh node per case, so no override left from an earlier case changes the start.
        graph::Node* node = g.add<Node_Every_Kind>();
        switch (c.from) {
            case Parameter_Override::None: break;
            case Parameter_Override::Automation: graph::add_parameter_automation(node, P_Density); break;
            case Parameter_Override::Pin: graph::add_parameter_pin(node, P_Density); break;
            case Parameter_Override::Randomization: graph::add_parameter_randomization(node, P_Density); break;
        }
        // Confirms the add_* call really produced the starting kind before the click is judged.
        ASSERT_EQ(kind(node), c.from);
        click_cycler(node, P_Density, c.flags, c.modifiers);
        EXPECT_EQ(kind(node), c.to) << "from " << int(c.from) << " flags " << c.flags;
        // None of these automations has keys, so no step needs a question.
        EXPECT_FALSE(cycler_question_pending());
    }

    // Shift on a randomized parameter: a fresh range replaces the narrowed one.
    graph::add_parameter_randomization(g.node, P_Density);
    g.node->parameter_randomization.at(P_Density)[0] = {0.4, 0.5};
    click_cycler(g.node, P_Density, tessel::Submitted, shift);
    EXPECT_EQ(kind(g.node), Parameter_Override::Randomization);
    // The narrowed {0.4, 0.5} comes back as the full {0, 1}, while the kind stays Randomization.
    EXPECT_EQ(g.node->parameter_randomization.at(P_Density)[0], (graph::Min_Max_Float{0, 1}));
}

TEST_F(Override_Cycler, MixedNodesAllEndFreeAndTimelineSwitchCanKey) {
    graph::Node* nodes[] = {g.node, g.add<Node_Every_Kind>(), g.add<Node_Every_Kind>()};
    graph::add_parameter_automation(nodes[1], P_Density);
    // Only nodes[1] is automated, so the selection's kinds are mixed. One Submitted click sends
    // every node to None rather than stepping each node on its own.
    cycler_perform_change(&host, {.nodes = nodes, .id = P_Density, .button_flags = tessel::Submitted});
    for (graph::Node* node : nodes) EXPECT_EQ(kind(node), Parameter_Override::None);

    // With keying on and the time at 2.5, switching to automation writes one key at 2.5 holding
    // the current density of 4.
    host.time = 2.5;
    host.key_on_timeline_override = true;
    g.node->density = 4;
    click_cycler(g.node, P_Density);
    ASSERT_EQ(kind(g.node), Parameter_Override::Automation);
    const graph::Lane& lane = g.node->parameter_automation.at(P_Density).lanes[0];
    ASSERT_EQ(lane.keys.size(), 1u);
    EXPECT_DOUBLE_EQ(lane.keys[0]->position, 2.5);
    // Keys store a normalised value, so it is turned back into the parameter's units before being
    // compared with 4.
    EXPECT_DOUBLE_EQ(graph::denormalize_parameter_value(g.node, P_Density, lane.keys[0]->value), 4);
}

TEST_F(Override_Cycler, ErasingKeysAsksFirstAndTheAnswerLooksNodesUpAgain) {
    two_keys(g.node);
    // A Submitted click would step Automation → Pin and drop the two keys, so the cycler asks
    // instead of acting.
    click_cycler(g.node, P_Density);
    EXPECT_EQ(dialog.title, "Switch From Timeline Override");
    EXPECT_TRUE(cycler_question_pending());
    EXPECT_EQ(kind(g.node), Parameter_Override::Automation) << "nothing changes while asking";
    dialog.callback(dialog.user_data, 1);  // "Cancel"
    EXPECT_EQ(kind(g.node), Parameter_Override::Automation);
    EXPECT_FALSE(cycler_question_pending());

    click_cycler(g.node, P_Density);
    // Answering 0 this time completes the forward step to Pin.
    dialog.callback(dialog.user_data, 0);  // "Continue"
    EXPECT_EQ(kind(g.node), Parameter_Override::Pin);
    EXPECT_FALSE(cycler_question_pending());

    // The node deleted while asking: "Continue" finds nothing and touches no other node.
    Node_Every_Kind* doomed = g.add<Node_Every_Kind>();
    two_keys(doomed);
    click_cycler(doomed, P_Density);
    // The node leaves the context's list before it is freed, so the context holds no pointer to
    // freed memory when the answer arrives.
    std::erase(g.context->nodes, doomed);
    graph::delete_node(doomed);
    dialog.callback(dialog.user_data, 0);
    EXPECT_FALSE(cycler_question_pending());
    // g.node keeps its Pin, so the answer acted on no node other than the deleted one.
    EXPECT_EQ(kind(g.node), Parameter_Override::Pin);

    // Another project's graph in the slot: the old nodes are not looked at.
    Node_Every_Kind* old = g.add<Node_Every_Kind>();
    two_keys(old);
    click_cycler(old, P_Density);
    graph::Context* other = graph::new_context(&g.registry);
    // The slot now holds an empty context, so the answer's lookup finds no `old` to change.
    root = other;
    dialog.callback(dialog.user_data, 0);
    EXPECT_EQ(kind(old), Parameter_Override::Automation);
    EXPECT_FALSE(cycler_question_pending());
    // The slot is restored before `other` is deleted, so the host never points at a freed context.
    root = g.context;
    graph::delete_context(other, true);

    // A dialog shown over the question frees it; its stale answer changes nothing.
    click_cycler(old, P_Density);
    // The question's user data is kept before another dialog replaces it, so it can be answered
    // later.
    void* stale = dialog.user_data;
    // Showing a new dialog over the question discards the question, which is what the next check
    // confirms.
    dialog_box::show_dialog(&dialog, "Other", "Other", "", "", {"OK"}, nullptr, nullptr);
    EXPECT_FALSE(cycler_question_pending());
    // The old user data, handed in directly, must change nothing now that its question is gone.
    cycler_confirm_callback(stale, 0);
    EXPECT_EQ(kind(old), Parameter_Override::Automation);
}

TEST_F(Override_Cycler, TheRowShowsTheCyclerOrTheParentMark) {
    const auto row = [this](tessel::Context* ctx) { param_row(ctx, &host, g.node, P_Density, {}, 0); };
    // The mouse rests away from the row's cells, so nothing is hovered or pressed. With no
    // override, the cycler shows the "circle" icon.
    frame({.mouse_pos = {790, 590}}, row);
    ASSERT_TRUE(icon("circle").has_value());
    click(centre(*icon("circle")), row);
    EXPECT_EQ(kind(g.node), Parameter_Override::Automation);
    frame({.mouse_pos = {790, 590}}, row);
    // After the click the density is automated, and the cycler's icon becomes "keyframe_active".
    EXPECT_TRUE(icon("keyframe_active").has_value());

    // A non-zero hide_cyclers removes the cycler from the row entirely.
    host.hide_cyclers = 1;
    frame({.mouse_pos = {790, 590}}, row);
    EXPECT_FALSE(icon("keyframe_active").has_value());
    host.hide_cyclers = 0;

    // Inside a subgraph that exposes the parameter: the parent mark, no cycler.
    auto* group = g.add<Node_Group>();
    Node_Every_Kind* inner = g.add_to<Node_Every_Kind>(group->subgraph.nested_graph);
    graph::Node* const path[] = {group};
    // The path tells the row it is drawn inside `group`. Because the inner density is exposed on
    // that group, the row shows the "parent" mark and no cycler.
    host.subgraph_path = path;
    ASSERT_TRUE(graph::expose_parameter_on_subgraph(group, inner, P_Density));
    frame({.mouse_pos = {790, 590}}, [&](tessel::Context* ctx) { param_row(ctx, &host, inner, P_Density, {}, 0); });
    EXPECT_TRUE(icon("parent").has_value());
    EXPECT_FALSE(icon("circle").has_value());
}

}  // namespace
}  // namespace tessel_graph_parameters
