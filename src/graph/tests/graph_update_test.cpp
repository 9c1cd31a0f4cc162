// Modulation through parameter pins, the per-step update, and changed parameters.

#include <gtest/gtest.h>

#include "driven_nodes.h"
#include "graph/automation.h"
#include "graph/update.h"

namespace {

using namespace driven;

// A summed signal in -1..1 is mapped into the window, a fraction of the parameter's range, and
// clamped only afterwards. For P_Amount with window 0..1, signal 0 lands at the window's middle
// and gives 5, -1 gives 0, and 3 lands past the window and is clamped to 10. For P_Wide, window
// 0.2..0.4 gives 20..40, and a reversed window swaps the two ends.
TEST(GraphModulation, SignalsMapIntoTheWindowAndClampAfterwards) {
    struct Case {
        int64_t id;
        double signal;
        graph::Min_Max_Float window;
        double value;
    };
    const Case cases[] = {
        {P_Amount, 0, {0, 1}, 5},   {P_Amount, 1, {0, 1}, 10},     {P_Amount, -1, {0, 1}, 0},
        {P_Amount, 3, {0, 1}, 10},  {P_Curved, 0, {0, 1}, 2.5},    {P_Wide, -1, {0.2, 0.4}, 20},
        {P_Wide, 1, {0.2, 0.4}, 40}, {P_Wide, -1, {0.4, 0.2}, 40}, {P_Wide, 1, {0.4, 0.2}, 20},
    };
    for (const Case& c : cases) {
        Driven_Graph g;
        auto* target = g.add<Node_Target>();
        g.drive(target, c.id, {c.signal, 0, 0});
        graph::set_component_modulation_bounds(target, c.id, 0, c.window);
        graph::update_graph_at_time(g.ctx, 0, false);
        const double value = c.id == P_Amount ? target->amount : c.id == P_Curved ? target->curved : target->wide;
        EXPECT_DOUBLE_EQ(value, c.value) << c.id << " " << c.signal;
    }

    Driven_Graph g;
    auto* target = g.add<Node_Target>();
    g.drive(target, P_Wide, {0.5, 0, 0});
    g.drive(target, P_Wide, {0.5, 0, 0});
    graph::update_graph_at_time(g.ctx, 0, false);
    // 0.5 + 0.5 = 1 reaches the top of the window, so P_Wide gets 100.
    EXPECT_DOUBLE_EQ(target->wide, 100);  // signals add before mapping
}

// Each kind uses the signal's components differently: rgba maps 1, -1, 0 to 1, 0, 0.5 and leaves
// alpha at 1, vec4 gets 10 for its three driven components and keeps its minimum in the fourth,
// and the toggle and mode take values of their own kind.
TEST(GraphModulation, ComponentsFollowTheParameterKind) {
    Driven_Graph g;
    auto* target = g.add<Node_Target>();
    g.drive(target, P_Rgba, {1, -1, 0});
    g.drive(target, P_Vec4, {1, 1, 1});
    g.drive(target, P_Toggle, {1, -1, -1});
    g.drive(target, P_Mode, {-1, 1, 1});
    graph::update_graph_at_time(g.ctx, 0, false);
    EXPECT_EQ(target->rgba.rgba, (std::array<double, 4>{1, 0, 0.5, 1}));  // opaque
    EXPECT_EQ(target->vec4, (std::array<double, 4>{10, 10, 10, 0}));      // fourth at its minimum
    EXPECT_TRUE(target->toggle);
    EXPECT_EQ(target->mode, Mode::High);
}

// The automation key 0.3 gives an amount of 3. A modulator that is off or disabled leaves that
// value in place, and once it is active its full signal writes 10 over it.
TEST(GraphModulation, InactiveModulatorsLeaveWhatAutomationWrote) {
    Driven_Graph g;
    auto* target = g.add<Node_Target>();
    graph::add_parameter_automation(target, P_Amount);
    curve::add_key_to_array(target->parameter_automation[P_Amount].lanes[0].keys, 0, 0.3, false);
    Node_Mod_Test* off = g.drive(target, P_Amount, {1, 1, 1});
    off->on = false;
    graph::update_graph_at_time(g.ctx, 0, false);
    EXPECT_DOUBLE_EQ(target->amount, 3);
    off->on = true;
    off->disabled = true;
    graph::update_graph_at_time(g.ctx, 0, false);
    EXPECT_DOUBLE_EQ(target->amount, 3);
    off->disabled = false;
    graph::update_graph_at_time(g.ctx, 0, false);
    EXPECT_DOUBLE_EQ(target->amount, 10);  // modulation wins over automation
}

// While automation.ignored is set, steps taken with the third argument true keep the hand-written
// 9. The first step with it false applies the key (0.5 gives 5) and clears the flag.
TEST(GraphUpdate, IgnoredAutomationWaitsForRecordingToStop) {
    Driven_Graph g;
    auto* target = g.add<Node_Target>();
    graph::add_parameter_automation(target, P_Amount);
    graph::Automation& automation = target->parameter_automation[P_Amount];
    curve::add_key_to_array(automation.lanes[0].keys, 0, 0.5, false);
    automation.ignored = true;
    target->amount = 9;
    graph::update_graph_at_time(g.ctx, 1, true);
    graph::update_graph_at_time(g.ctx, 2, true);
    EXPECT_EQ(target->amount, 9);
    graph::update_graph_at_time(g.ctx, 2, false);
    EXPECT_DOUBLE_EQ(target->amount, 5);
    EXPECT_FALSE(automation.ignored);

    // Disabled: the step skips it, a single-parameter update does not.
    automation.disabled = true;
    target->amount = 9;
    graph::update_graph_at_time(g.ctx, 0, false);
    EXPECT_EQ(target->amount, 9);
    // Called for a single parameter, update_parameter_at_time evaluates the automation even though
    // it is disabled.
    graph::update_parameter_at_time(target, P_Amount, 0);
    EXPECT_DOUBLE_EQ(target->amount, 5);
}

// Twenty pins share one modulator output, and the modulator must still be evaluated once per
// update, so calls counts updates and not links.
TEST(GraphUpdate, EachModulatorIsEvaluatedOncePerUpdate) {
    Driven_Graph g;
    auto* mod = g.add<Node_Mod_Test>();
    for (int i = 0; i < 10; ++i) {
        auto* target = g.add<Node_Target>();
        graph::link_pin(mod->outputs[0], graph::add_parameter_pin(target, P_Amount));
        graph::link_pin(mod->outputs[0], graph::add_parameter_pin(target, P_Vec));
    }
    graph::update_graph_at_time(g.ctx, 0, false);
    EXPECT_EQ(mod->calls, 1);
    graph::update_graph_at_time(g.ctx, 0, false);
    EXPECT_EQ(mod->calls, 2);
}

// In the a <-> b loop each modulator is still evaluated once, and the target still gets a's full
// signal, 10.
TEST(GraphUpdate, ModulatorCycleFromADamagedFileEnds) {
    Driven_Graph g;
    auto* a = g.add<Node_Mod_Test>();
    auto* b = g.add<Node_Mod_Test>();
    a->level = b->level = {1, 1, 1};
    // Linked by hand, past the checks that refuse cycles.
    graph::link_pin(b->outputs[0], graph::add_parameter_pin(a, 0));
    graph::link_pin(a->outputs[0], graph::add_parameter_pin(b, 0));
    auto* target = g.add<Node_Target>();
    graph::link_pin(a->outputs[0], graph::add_parameter_pin(target, P_Amount));
    graph::update_graph_at_time(g.ctx, 0, false);
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(b->calls, 1);
    EXPECT_DOUBLE_EQ(target->amount, 10);
}

// Rows that put a tag before the parameter name, and amount's row with its trailing message, must
// still be matched to their parameters, and the changes are listed in parameter order.
TEST(GraphUpdate, AChangedParameterOnAMarkedRowIsListed) {
    Driven_Graph g;
    Driven_Graph reference;
    g.target.vtable.get_parameters = [](graph::Node*, std::string_view, std::vector<std::string>* res) {
        res->push_back("#attention amount Out of range");
        res->push_back("#hidden curved");
    };
    auto* node = g.add<Node_Target>();
    // The reference node is given the same id, so the two are paired by id.
    reference.add<Node_Target>()->id = node->id;
    node->amount = 4;
    node->curved = 2;
    const auto changed = graph::get_all_changed_parameters(g.ctx, reference.ctx);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].second, P_Amount);
    EXPECT_EQ(changed[1].second, P_Curved);
}

// Changes are found by comparing each node with its counterpart in the reference. The name counts
// as parameter P_Name, and an automated parameter is skipped.
TEST(GraphUpdate, ChangedParametersAgainstAReference) {
    Driven_Graph g;
    Driven_Graph reference;
    auto* node = g.add<Node_Target>();
    auto* copy = reference.add<Node_Target>();
    copy->id = node->id;
    EXPECT_TRUE(graph::get_all_changed_parameters(g.ctx, reference.ctx).empty());

    node->amount = 4;
    node->name = "changed";
    graph::add_parameter_automation(node, P_Wide);
    node->wide = 50;  // driven: never listed
    auto changed = graph::get_all_changed_parameters(g.ctx, reference.ctx);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0], (std::pair<graph::Node*, int64_t>{node, P_Amount}));
    EXPECT_EQ(changed[1], (std::pair<graph::Node*, int64_t>{node, P_Name}));

    // A new id: matched by place, five units at most in each direction.
    node->id = 12345;
    node->pos = {copy->pos[0] + 5, copy->pos[1] - 5};
    // An offset of +5 and -5 is still inside the limit, so the copy is paired again: amount and
    // name differ (2), and once the copy's amount is also 4, only the name differs (1).
    EXPECT_EQ(graph::get_all_changed_parameters(g.ctx, reference.ctx).size(), 2u);
    copy->amount = 4;
    EXPECT_EQ(graph::get_all_changed_parameters(g.ctx, reference.ctx).size(), 1u);
    // An offset of 6 on x is past the limit, so the node is compared with the defaults, where
    // amount 4 and the name differ again.
    node->pos[0] += 1;  // no counterpart: compared with the defaults
    EXPECT_EQ(graph::get_all_changed_parameters(g.ctx, reference.ctx).size(), 2u);

    // Each parameter in the changed list is marked as a favorite, and untouched ones such as P_Vec
    // get no entry.
    graph::favorite_all_changed_parameters(g.ctx, reference.ctx);
    EXPECT_TRUE(node->parameter_favorites[P_Amount]);
    EXPECT_TRUE(node->parameter_favorites[P_Name]);
    EXPECT_FALSE(node->parameter_favorites.contains(P_Vec));
}

}  // namespace
