/*
 * Tests writing keys from a node's live parameter values and applying them back. The cases cover
 * recording into a lane with a time tolerance, discrete enum keys with constant tangents, mapping
 * stored values back to enum members, autokeying every component, seeking through the host with
 * automation applied, and the key value editor. Each test builds its own Keyed_Graph, so no state
 * carries over between them.
 */
#include "tessel/graph/timeline/keying.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graph/parameter.h"
#include "keyed_graph.h"
#include "tessel/harness/harness.h"

namespace tessel_graph_timeline {
namespace {

using keyed::Keyed_Graph;

TEST(Keying, RecordingReplacesWithinToleranceElseInserts) {
    struct Case {
        const char* what;
        std::vector<double> keys;
        double time;
        std::vector<double> values_after;  // of the keys in array order
    };
    // The live density 5 is 0.5 normalised; the keys start at 0.
    const Case cases[] = {
        {"2.005 s replaces the key at 2.0 s", {2.0}, 2.005, {0.5}},
        {"2.009 s inserts", {2.0}, 2.009, {0, 0.5}},
        {"the later of two keys in tolerance gets the value", {1.995, 2.004}, 2.0, {0, 0.5}},
    };
    // Recording at 2.005 s lands within tolerance of the key at 2.0 s and overwrites its value. At
    // 2.009 s it does not, so a second key is inserted after the first. With keys at 1.995 s and
    // 2.004 s, only the second one takes the value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Keyed_Graph g;
        ASSERT_TRUE(graph::add_parameter_automation(g.node, keyed::P_Density));
        for (double t : c.keys) curve::add_key_to_array(g.lane(keyed::P_Density, 0), t, 0, false);
        key_parameter_at_time(g.node, keyed::P_Density, c.time, 0);
        const curve::Key_Array& keys = g.lane(keyed::P_Density, 0);
        ASSERT_EQ(keys.size(), c.values_after.size());
        // Clamping to the bounds keeps keys just inside the range.
        for (size_t i = 0; i < keys.size(); ++i) EXPECT_NEAR(keys[i]->value, c.values_after[i], 1e-6) << i;
    }
}

TEST(Keying, FirstKeyShowsTheLaneAndDiscreteKeysAreConstant) {
    Keyed_Graph g;
    ASSERT_TRUE(graph::add_parameter_automation(g.node, keyed::P_Quality));
    graph::Lane& lane = g.node->parameter_automation[keyed::P_Quality].lanes[0];
    // The first key on a fresh quality lane makes the lane visible. Low, member 0 of four, is
    // stored as 0.875, and Ultra, member 3, is stored as 0.125 below.
    key_parameter_at_time(g.node, keyed::P_Quality, 1.0, -1);
    EXPECT_TRUE(lane.visible);
    ASSERT_EQ(lane.keys.size(), 1u);
    EXPECT_DOUBLE_EQ(lane.keys[0]->value, 0.875);  // member 0 of 4
    EXPECT_EQ(lane.keys[0]->tangents[1].mode, curve::Tangent_Mode::Constant);
    lane.visible = false;
    g.node->quality = keyed::Quality::Ultra;
    key_parameter_at_time(g.node, keyed::P_Quality, 3.0, -1);
    EXPECT_FALSE(lane.visible);  // the second key leaves it
    EXPECT_DOUBLE_EQ(lane.keys[1]->value, 0.125);

    // Without an automation nothing changes.
    key_parameter_at_time(g.node, keyed::P_Density, 1.0, -1);
    EXPECT_EQ(g.node->parameter_automation.count(keyed::P_Density), 0u);
}

TEST(Keying, KeyValuesShowAsMembers) {
    struct Case {
        double value;
        int64_t member;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 1.0 and 0.875 give member 0, while 0.125 and 0.0 give member 3. The out-of-range -5 gives
    // the last member, and NaN gives the first.
    for (const Case& c : {Case{0.0, 3}, Case{1.0, 0}, Case{0.875, 0}, Case{0.125, 3}, Case{nan, 0}, Case{-5, 3}})
        EXPECT_EQ(key_enum_member(c.value, 4), c.member) << c.value;
}

TEST(Keying, AutokeyKeysEveryComponentUnlessDisabled) {
    Keyed_Graph g;
    ASSERT_TRUE(graph::add_parameter_automation(g.node, keyed::P_Offset));
    // The offset defaults (1, 2, 3) within bounds 0..4 become 0.25, 0.5 and 0.75, which is (c + 1)
    // / 4. The fourth lane stays empty because offset has three components, and the automation is
    // marked ignored.
    autokey_parameter(g.node, keyed::P_Offset, 4.0);
    const graph::Automation& automation = g.node->parameter_automation[keyed::P_Offset];
    EXPECT_TRUE(automation.ignored);
    for (size_t c = 0; c < 3; ++c) {
        ASSERT_EQ(automation.lanes[c].keys.size(), 1u) << c;
        EXPECT_DOUBLE_EQ(automation.lanes[c].keys[0]->position, 4.0);
        EXPECT_DOUBLE_EQ(automation.lanes[c].keys[0]->value, (c + 1) / 4.0);
    }
    EXPECT_TRUE(automation.lanes[3].keys.empty());

    ASSERT_TRUE(graph::add_parameter_automation(g.node, keyed::P_Density));
    g.node->parameter_automation[keyed::P_Density].disabled = true;
    // A disabled automation gets no key, and ignored stays false. P_Active has no automation, and
    // autokeying it does not create one.
    autokey_parameter(g.node, keyed::P_Density, 4.0);
    EXPECT_TRUE(g.lane(keyed::P_Density, 0).empty());
    EXPECT_FALSE(g.node->parameter_automation[keyed::P_Density].ignored);
    autokey_parameter(g.node, keyed::P_Active, 4.0);  // no automation
    EXPECT_EQ(g.node->parameter_automation.count(keyed::P_Active), 0u);
}

TEST(Keying, GoToTimeClampsThroughTheHostAndApplies) {
    Keyed_Graph g;
    ASSERT_TRUE(graph::add_parameter_automation(g.node, keyed::P_Density));
    curve::add_key_to_array(g.lane(keyed::P_Density, 0), 0.0, 0.2, false);
    curve::add_key_to_array(g.lane(keyed::P_Density, 0), 10.0, 1.0, false);
    double time = 3;
    Timeline_Host host;
    host.graph = g.context;
    host.time = &time;
    host.user_data = &time;
    // set_time receives user_data as `data` and clamps negative times to 0, so go_to_time(-1)
    // leaves the time at 0. Density's key there is 0.2, which is 2.0 within 0..10.
    host.set_time = [](double seconds, void* data) { *static_cast<double*>(data) = std::max(seconds, 0.0); };
    Timeline_State state;
    state.host = &host;
    go_to_time(&state, -1);
    EXPECT_EQ(time, 0);
    EXPECT_DOUBLE_EQ(g.node->density, 2.0);

    // An ignored automation is skipped.
    g.node->parameter_automation[keyed::P_Density].ignored = true;
    // With the automation ignored, the 10 s key (value 1.0, which would be density 10) is not
    // applied. Lanes filled through add_key_to_array report not visible, and so does a parameter
    // with no automation.
    go_to_time(&state, 10);
    EXPECT_DOUBLE_EQ(g.node->density, 2.0);
    EXPECT_FALSE(is_lane_visible(g.node, keyed::P_Density, 0));
    EXPECT_FALSE(is_lane_visible(g.node, keyed::P_Active, 0));
}

TEST(Keying, KeyEditorChangesTheKeyNotTheLiveValue) {
    tessel_harness::Harness h;
    Keyed_Graph g;
    curve::Key key;
    key.value = 0.5;
    // A drag on the slider, from its middle to its right end.
    const auto frame = [&](tessel_harness::Frame_Input input) {
        h.begin_frame(input);
        // Each frame redraws the editor for density component 0 over the standalone key, so the
        // drag below edits key.value.
        key_value_editor(h.ctx(), g.node, keyed::P_Density, 0, &key, 0);
        h.end_frame();
    };
    frame({.mouse_pos = {400, 10}});
    frame({.mouse_pos = {400, 10}, .pressed = {tessel::Mouse_Button::Left}});
    frame({.mouse_pos = {790, 10}, .down = {tessel::Mouse_Button::Left}});
    frame({.mouse_pos = {790, 10}, .released = {tessel::Mouse_Button::Left}});
    // The drag raises the key's value, but density keeps its default of 5.
    EXPECT_GT(key.value, 0.5);
    EXPECT_DOUBLE_EQ(g.node->density, 5.0);

    curve::Key flag;
    flag.value = 0.5;
    h.begin_frame({});
    key_value_editor(h.ctx(), g.node, keyed::P_Active, 0, &flag, 0x10);  // 0.5 reads on
    h.end_frame();
}

}  // namespace
}  // namespace tessel_graph_timeline
