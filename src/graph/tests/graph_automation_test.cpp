// Automation lanes, random ranges, the override switch and named curves.

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "driven_nodes.h"
#include "graph/automation.h"
#include "graph/curve_data.h"
#include "runtime/context.h"
#include "testsupport/log_capture.h"

namespace {

using namespace driven;

// Parameter automation holds one lane per component; only lanes that have keys change their
// component, and key values are fractions of the parameter's bounds.
TEST(GraphAutomation, AppliesLanesOfTheParameterComponentsOnly) {
    Driven_Graph g;
    auto* target = g.add<Node_Target>();
    ASSERT_TRUE(graph::add_parameter_automation(target, P_Vec));
    graph::Automation& vec = target->parameter_automation[P_Vec];
    // Lane 1 gets one key of 0.5 at position 0, so at time 3 component 1 becomes 5 on the 0..10
    // range, while components 0 and 2 keep 1 and 3 because their lanes are empty.
    curve::add_key_to_array(vec.lanes[1].keys, 0, 0.5, false);
    graph::apply_parameter_automation(target, P_Vec, vec, 3);
    EXPECT_EQ(target->vec, (std::array<double, 3>{1, 5, 3}));

    // A key above the top applies as the top.
    curve::add_key_to_array(vec.lanes[1].keys, 10, 1.2, false);
    // At time 10 the curve reads the new key at 1.2, which applies as 1, the top of the range: 10.
    graph::apply_parameter_automation(target, P_Vec, vec, 10);
    EXPECT_DOUBLE_EQ(target->vec[1], 10);

    // A bool array counts as one component: lane 0 alone.
    ASSERT_TRUE(graph::add_parameter_automation(target, P_Flags));
    graph::Automation& flags = target->parameter_automation[P_Flags];
    // Every lane gets a key of 1, yet only flags[0] turns true.
    for (graph::Lane& lane : flags.lanes) curve::add_key_to_array(lane.keys, 0, 1, false);
    graph::apply_parameter_automation(target, P_Flags, flags, 0);
    EXPECT_EQ(target->flags, (std::array<bool, 3>{true, false, false}));

    // get_all collects the keys of every lane of the flags automation, one per lane from the loop
    // above, with lane 0's key first.
    std::vector<curve::Key*> keys;
    graph::get_all(target, P_Flags, &keys);
    EXPECT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0], flags.lanes[0].keys[0].get());
    // Removes the automation of every parameter, P_Vec and P_Flags alike, so the map is left
    // empty.
    graph::remove_all_automation(target);
    EXPECT_TRUE(target->parameter_automation.empty());
}

// add_parameter_randomization gives the parameter a range; each randomize_parameter call draws a
// new value inside it.
TEST(GraphAutomation, RandomDrawsStayInsideTheRange) {
    Driven_Graph g;
    auto* target = g.add<Node_Target>();
    ASSERT_TRUE(graph::add_parameter_randomization(target, P_Wide));
    // Seeding the shared context generator makes the draws repeat, which the component -1 check
    // below depends on.
    runtime::context().random.seed(7);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(graph::randomize_parameter(target, P_Wide, 0));
        ASSERT_GE(target->wide, 0);
        ASSERT_LT(target->wide, 100);
    }

    // An empty range gives its one position exactly.
    ASSERT_TRUE(graph::add_parameter_randomization(target, P_Amount));
    // A range of [0.25, 0.25] on component 0 gives 2.5, so range ends are fractions of the
    // parameter's bounds, here 0..10.
    target->parameter_randomization[P_Amount][0] = {0.25, 0.25};
    graph::randomize_parameter(target, P_Amount, 0);
    EXPECT_EQ(target->amount, 2.5);

    // Component -1: one draw per component, in order.
    ASSERT_TRUE(graph::add_parameter_randomization(target, P_Vec));
    runtime::context().random.seed(11);
    ASSERT_TRUE(graph::randomize_parameter(target, P_Vec, -1));
    runtime::context().random.seed(11);
    for (size_t k = 0; k < 3; ++k) {
        // Each draw takes the low 53 bits of one 64-bit random value and scales them by 2^-53,
        // giving a number in [0, 1); on the 0..10 bounds it becomes 10 * r.
        const double r = double(runtime::random_u64() & ((uint64_t(1) << 53) - 1)) * 0x1p-53;
        EXPECT_DOUBLE_EQ(target->vec[k], 10 * r) << k;
    }

    // A parameter that has no randomization range is left unchanged and the call returns false.
    EXPECT_FALSE(graph::randomize_parameter(target, P_Curved, 0));  // no range
    testsupport::Log_Capture log;
    // Removing a range that was never added returns false and writes a log line instead of failing
    // hard.
    EXPECT_FALSE(graph::remove_parameter_randomization(target, P_Curved));
    EXPECT_TRUE(log.contains("Tried to remove randomization mapping that doesn't exist"));
}

// Going forward the override runs None, Automation, Pin, None, and going backward None, Pin,
// Automation, None; each step removes what the state it leaves had added.
TEST(GraphAutomation, OverrideSwitchCyclesAndLeavesNothingBehind) {
    using graph::Parameter_Override;
    Driven_Graph g;
    auto* target = g.add<Node_Target>();
    const Parameter_Override forward[] = {Parameter_Override::Automation, Parameter_Override::Pin,
                                          Parameter_Override::None};
    for (Parameter_Override expected : forward) {
        graph::cycle_parameter_override(target, P_Amount, false);
        EXPECT_EQ(graph::get_parameter_override(target, P_Amount), expected);
    }
    const Parameter_Override backward[] = {Parameter_Override::Pin, Parameter_Override::Automation,
                                           Parameter_Override::None};
    for (Parameter_Override expected : backward) {
        graph::cycle_parameter_override(target, P_Amount, true);
        EXPECT_EQ(graph::get_parameter_override(target, P_Amount), expected);
    }
    EXPECT_TRUE(target->parameter_automation.empty());
    EXPECT_TRUE(target->parameter_pins.empty());
    // The Pin state adds an input to the node, and leaving that state takes the input away again.
    EXPECT_TRUE(target->inputs.empty());

    // A randomised parameter: forward frees it, reverse automates it.
    graph::add_parameter_randomization(target, P_Amount);
    // A parameter with a randomization range does not follow the plain None order: forward goes to
    // None and backward goes to Automation.
    graph::cycle_parameter_override(target, P_Amount, false);
    EXPECT_EQ(graph::get_parameter_override(target, P_Amount), Parameter_Override::None);
    graph::add_parameter_randomization(target, P_Amount);
    graph::cycle_parameter_override(target, P_Amount, true);
    EXPECT_EQ(graph::get_parameter_override(target, P_Amount), Parameter_Override::Automation);
}

// The name field, the locked parameter and the unknown id 99 turn down automation, randomization
// and pins, and cycling leaves them at None; bool arrays, colours, toggles and modes accept
// automation.
TEST(GraphAutomation, ParametersThatCannotBeDrivenRefuseEveryDriver) {
    Driven_Graph g;
    auto* target = g.add<Node_Target>();
    // Each id is cast to int64_t so all three elements of the initializer list have one type.
    for (int64_t id : {int64_t(P_Name), int64_t(P_Locked), int64_t(99)}) {
        EXPECT_FALSE(graph::add_parameter_automation(target, id)) << id;
        EXPECT_FALSE(graph::add_parameter_randomization(target, id)) << id;
        EXPECT_EQ(graph::add_parameter_pin(target, id), nullptr) << id;
        graph::cycle_parameter_override(target, id, false);
        EXPECT_EQ(graph::get_parameter_override(target, id), graph::Parameter_Override::None) << id;
    }
    for (int64_t id : {int64_t(P_Flags), int64_t(P_Rgba), int64_t(P_Toggle), int64_t(P_Mode)})
        EXPECT_TRUE(graph::add_parameter_automation(target, id)) << id;
}

// A component whose bounds were never set reports the full window 0..1; setting the bounds of
// component 1 leaves component 0 at 0..1.
TEST(GraphAutomation, ModulationWindowsStartAtTheWholeRange) {
    Driven_Graph g;
    auto* target = g.add<Node_Target>();
    EXPECT_EQ(graph::get_component_modulation_bounds(target, P_Vec, 1), (graph::Min_Max_Float{0, 1}));
    graph::set_component_modulation_bounds(target, P_Vec, 1, {0.2, 0.4});
    EXPECT_EQ(graph::get_component_modulation_bounds(target, P_Vec, 1), (graph::Min_Max_Float{0.2, 0.4}));
    EXPECT_EQ(graph::get_component_modulation_bounds(target, P_Vec, 0), (graph::Min_Max_Float{0, 1}));
}

// A key whose padding bytes hold garbage.
curve::Key* key_on_dirty_storage(double position, double value) {
    // The storage is filled with 0xab before the placement new, so any byte that no member
    // assignment writes keeps that fill.
    void* raw = ::operator new(sizeof(curve::Key));
    std::memset(raw, 0xab, sizeof(curve::Key));
    auto* key = new (raw) curve::Key;
    key->tangents = {};
    key->handle_type = curve::Tangent_Handle_Type::Aligned;
    key->position = position;
    key->value = value;
    return key;
}

// A new curve starts with values_hash 0; the hash depends on the key members, so keys with equal
// members hash the same whatever their padding bytes hold.
TEST(GraphCurveData, HashFollowsKeyValuesAndSamplesFollowTheHash) {
    Driven_Graph g;
    auto* target = g.add<Node_Target>();
    graph::Curve_Data& curve_data = graph::add_curve(target, "falloff", "Falloff", curve::Curve_Preset::Ramp_up);
    EXPECT_EQ(curve_data.name, "falloff");
    EXPECT_EQ(curve_data.values_hash, 0u);

    curve::Key_Array clean, dirty;
    for (double p : {0.0, 1.0}) {
        clean.push_back(std::make_unique<curve::Key>());
        clean.back()->position = clean.back()->value = p;
        dirty.emplace_back(key_on_dirty_storage(p, p));
    }
    // The clean and dirty keys hold the same positions and values, so equal hashes show that
    // padding is not hashed.
    EXPECT_EQ(graph::curve_keys_hash(clean), graph::curve_keys_hash(dirty));
    dirty[1]->value = 0.5;
    EXPECT_NE(graph::curve_keys_hash(clean), graph::curve_keys_hash(dirty));

    // Linear tangents on both keys keep the samples on the straight ramp from 0 to 1: across
    // samples 0..255, sample 51 is 51/255 = 0.2.
    for (auto& key : clean) key->tangents[0].mode = key->tangents[1].mode = curve::Tangent_Mode::Linear;
    curve_data.keys = std::move(clean);
    // refresh resamples and returns true when the key hash has changed; a second call over the
    // same keys returns false and leaves the values as they were.
    EXPECT_TRUE(graph::refresh_curve_data_values(curve_data));
    EXPECT_FLOAT_EQ(curve_data.values[0], 0);
    EXPECT_FLOAT_EQ(curve_data.values[51], 0.2f);
    EXPECT_FLOAT_EQ(curve_data.values[255], 1);
    EXPECT_FALSE(graph::refresh_curve_data_values(curve_data));  // unchanged keys
}

}  // namespace
