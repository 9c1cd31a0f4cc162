/*
 * Checks how parameter automation lanes behave in the timeline: the text shown for a key value,
 * the value a new key takes, adding keys by clicking a row, showing one lane alone, and editing
 * several selected keys at once. Most cases drive a Timeline_Frames harness frame by frame and
 * then find drawn icons and texts by name. keys_of is the shared entry point, ensuring automation
 * exists before handing out lane 0's keys. Lane_Frames takes time 0 and both row heights from the
 * single keyframe icon drawn in its SetUp, so its tests rely on that key being the only active
 * icon at that point.
 */
#include "tessel/graph/timeline/lane.h"

#include <gtest/gtest.h>

#include <limits>

#include "graph/automation.h"
#include "timeline_frames.h"

namespace tessel_graph_timeline {
namespace {

using tessel::Lookup_Item_Type;
using timeline_test::Frame_Input;
using timeline_test::Modifier_Key;
using timeline_test::Mouse_Button;
using timeline_test::Timeline_Frames;

// Used as a key value to check the text produced for a value that is not a number.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The || short-circuits, so automation is added only when the node lacks it; the expectation fails
// only if both checks fail. The result is always lane 0's key array.
curve::Key_Array& keys_of(Timeline_Frames& t, int64_t parameter) {
    EXPECT_TRUE(t.g.node->parameter_automation.contains(parameter) ||
                graph::add_parameter_automation(t.g.node, parameter));
    return t.g.lane(parameter, 0);
}

TEST(Lane, ChooserTextsOfKeyValues) {
    Timeline_Frames t;
    struct Case {
        int64_t parameter;
        double value;
        std::string text;
    };
    // Quality values 0.80 and 0.85 both read "Low", while 0.1 reads "Ultra". Density texts carry a
    // trailing space, as in "2 ".
    const Case cases[] = {
        {keyed::P_Quality, 0.80, "Low"}, {keyed::P_Quality, 0.85, "Low"}, {keyed::P_Quality, NaN, "Low"},
        {keyed::P_Quality, 0.1, "Ultra"}, {keyed::P_Active, NaN, "false"}, {keyed::P_Active, 0.5, "true"},
        {keyed::P_Density, 0.2, "2 "},
    };
    // Streaming c.value names the failing case in the message.
    for (const Case& c : cases) EXPECT_EQ(key_value_text(t.g.node, c.parameter, c.value), c.text) << c.value;
}

TEST(Lane, AddedKeysTakeTheLaneValueThere) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> keys;  // time, value
        curve::Key_Loop_Mode mode;
        double time, value;
    };
    // An empty lane keys the live value 0.5. Play Once past the last key holds that key's 0.6.
    // Loop, just past the end at 1 + 1e-9 s, wraps to the first key's 0.2.
    const Case cases[] = {
        {"the first key takes the live value", {}, curve::Key_Loop_Mode::None, 1.0, 0.5},
        {"after the last key in Play Once", {{0, 0.2}, {1, 0.6}}, curve::Key_Loop_Mode::None, 1.25, 0.6},
        {"after the last key in Loop", {{0, 0.2}, {1, 0.6}}, curve::Key_Loop_Mode::Loop, 1.0 + 1e-9, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh harness per case keeps keys and loop modes from carrying over.
        Timeline_Frames t;
        curve::Key_Array& keys = keys_of(t, keyed::P_Density);
        graph::Lane& lane = t.g.node->parameter_automation[keyed::P_Density].lanes[0];
        for (const auto& [at, v] : c.keys) curve::add_key_to_array(keys, at, v, false);
        // The loop mode is set after the keys and before add_lane_key, which reads it to evaluate
        // the lane past its end.
        lane.loop_mode = c.mode;
        const curve::Key* key = add_lane_key(t.g.node, keyed::P_Density, 0, c.time);
        EXPECT_NEAR(key->value, c.value, 1e-6);
        // The lane ends up visible exactly when the added key was its first.
        EXPECT_EQ(lane.visible, c.keys.empty());
    }
}

// The lanes of the one density row; `reference` is a key at time 0 in the enum row below,
// whose icon tells where time 0 lies.
class Lane_Frames : public ::testing::Test {
protected:
    void SetUp() override {
        // The quality key at time 0 is the only "keyframe_active" icon, and the ASSERT below
        // relies on that.
        curve::add_key_to_array(keys_of(t_, keyed::P_Quality), 0, 0.875, true);
        keys_of(t_, keyed::P_Density);
        // 24 fps sets the frame grid that snapped clicks land on.
        t_.fps = 24;
        t_.frame({});
        const std::vector<tessel::Rect> icons = t_.all(Lookup_Item_Type::Icon, "keyframe_active");
        ASSERT_EQ(icons.size(), 1u);
        zero_x_ = icons[0].x + icons[0].w / 2 - 1;
        quality_y_ = icons[0].y + icons[0].h / 2;
        // Rows are one icon height apart, so the density row sits that far above the quality row.
        density_y_ = quality_y_ - icons[0].h;  // the row above
    }
    // std::trunc rounds toward zero, so a small negative time lands just left of zero_x_; at 140
    // pixels per second, -3/140 s is 3 pixels left.
    int32_t x_of(double t) const { return zero_x_ + int32_t(std::trunc(t * t_.state->zoom_x)); }
    curve::Key_Array& density() { return t_.g.lane(keyed::P_Density, 0); }
    Timeline_Frames t_;
    int32_t zero_x_ = 0, quality_y_ = 0, density_y_ = 0;
};

TEST_F(Lane_Frames, ShiftClickOrDoubleClickAddsAKey) {
    struct Case {
        const char* what;
        std::vector<Modifier_Key> modifiers;
        int64_t click_count;
        bool snap;
        double at;
        std::optional<double> added;
    };
    // Snapping at 24 fps turns 1.03 s (frame 24.72) into frame 25, which is 25/24 s. Unsnapped and
    // Alt double clicks keep the mouse time. Shift+Alt and plain single clicks add nothing. A
    // double click left of time 0 lands on 0.
    const double mouse_time = 1.03;
    const Case cases[] = {
        {"Shift, snapped", {Modifier_Key::Shift}, 1, true, 1.03, 25.0 / 24},
        {"double click with Alt", {Modifier_Key::Alt}, 2, true, 1.03, mouse_time},
        {"Shift without snapping", {Modifier_Key::Shift}, 1, false, 1.03, mouse_time},
        {"Shift+Alt adds nothing", {Modifier_Key::Shift, Modifier_Key::Alt}, 1, true, 1.03, std::nullopt},
        {"a plain click adds nothing", {}, 1, true, 1.03, std::nullopt},
        {"left of time 0", {}, 2, true, -3.0 / 140, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty density lane, so the size check sees only its own click.
        curve::clear_keys_array(density());
        t_.snap = c.snap;
        t_.click_count = c.click_count;
        t_.click({x_of(c.at), density_y_}, c.modifiers);
        // Reset so later clicks in the loop are single clicks again.
        t_.click_count = 1;
        ASSERT_EQ(density().size(), c.added ? 1u : 0u);
        // The icon's centre gives time 0 to a pixel.
        if (c.added) EXPECT_NEAR(density()[0]->position, *c.added, 1.01 / 140);
    }
}

TEST_F(Lane_Frames, ShiftOnTheEyeShowsOneLaneAloneAndHiddenEyesShowUnderTheMouse) {
    graph::Lane& quality = t_.g.node->parameter_automation[keyed::P_Quality].lanes[0];
    graph::Lane& density_lane = t_.g.node->parameter_automation[keyed::P_Density].lanes[0];
    quality.visible = true;
    density_lane.visible = false;
    // Over the row's label.
    t_.frame({.mouse_pos = {60, quality_y_}});
    EXPECT_EQ(t_.all(Lookup_Item_Type::Icon, "timeline_hidden").size(), 0u);
    // The density lane is hidden, so hovering its row draws exactly one hidden eye.
    t_.frame({.mouse_pos = {60, density_y_}});
    const std::vector<tessel::Rect> hidden = t_.all(Lookup_Item_Type::Icon, "timeline_hidden");
    ASSERT_EQ(hidden.size(), 1u);
    // Shift on the eye shows the clicked lane and hides the other one.
    t_.click(Timeline_Frames::centre(hidden[0]), {Modifier_Key::Shift});
    EXPECT_TRUE(density_lane.visible);
    EXPECT_FALSE(quality.visible);
}

TEST_F(Lane_Frames, SelectedKeysAreEditedTogetherOrOfferedAsAChooser) {
    curve::Key_Array& quality = t_.g.lane(keyed::P_Quality, 0);
    curve::add_key_to_array(quality, 1, 0.85, true);
    // Lowered from 0.875 so the two keys differ (0.80 and 0.85) yet read as the same member.
    quality[0]->value = 0.80;
    for (const auto& k : quality) selection::select(&t_.state->selection, k.get());
    t_.frame({});
    const std::optional<tessel::Rect> multi = t_.text("Multi");
    ASSERT_TRUE(multi);
    t_.click(Timeline_Frames::centre(*multi));
    t_.settle(Timeline_Frames::centre(*multi));
    EXPECT_TRUE(t_.text("Sel All To..."));
    const std::vector<tessel::Rect> entries = t_.all(Lookup_Item_Type::Text, "Low");
    // With different values the editor shows "Multi", and its chooser lists each distinct text
    // once.
    ASSERT_EQ(entries.size(), 1u);  // 0.80 and 0.85 are both member 0
    t_.click(Timeline_Frames::centre(entries[0]));
    // Picking the entry writes member 0's value, 0.80, into every selected key.
    EXPECT_EQ(quality[0]->value, 0.80);
    EXPECT_EQ(quality[1]->value, 0.80);
    t_.frame({});
    EXPECT_FALSE(t_.text("Multi"));  // equal now: one editor for both
}

TEST(Lane, ValueColumnEditsTheLiveValueOrTheSelectedKeys) {
    struct Case {
        const char* what;
        std::vector<double> keys;      // values of keys at 0, 1, 2 s, all selected
        bool playing;
        bool live_after;               // the live value after the click
        std::vector<double> after;     // the keys' values after the click
    };
    // The live value starts true; the playhead stands at 3 s.
    const Case cases[] = {
        {"no key selected: the live value, keyed at the playhead", {}, false, false, {0}},
        {"while playing only the live value", {}, true, false, {}},
        {"three equal keys edit together", {1, 1, 1}, false, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timeline_Frames t;
        // The live value starts true and the playhead sits at 3 s, which is where an added key
        // must land.
        t.g.node->active = true;
        t.time = 3;
        t.playing = c.playing;
        curve::Key_Array& keys = keys_of(t, keyed::P_Active);
        for (size_t i = 0; i < c.keys.size(); ++i) curve::add_key_to_array(keys, double(i), c.keys[i], true);
        for (const auto& k : keys) selection::select(&t.state_selection(), k.get());
        t.frame({});
        const std::optional<tessel::Rect> box = t.text("Enabled");
        ASSERT_TRUE(box);
        t.click(Timeline_Frames::centre(*box));
        EXPECT_EQ(t.g.node->active, c.live_after);
        ASSERT_EQ(keys.size(), c.after.size());
        for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i]->value, c.after[i]) << i;
        // Only the case that started keyless and gained a key checks its position.
        if (c.keys.empty() && !c.after.empty()) EXPECT_EQ(keys[0]->position, 3.0);
    }
}

TEST_F(Lane_Frames, DifferentKeysOfferOneEntryPerValue) {
    // Two keys share 0.2, so the chooser below offers "2 " once, not twice.
    for (auto [at, v] : {std::pair{0.0, 0.2}, std::pair{1.0, 0.2}, std::pair{2.0, 0.7}})
        curve::add_key_to_array(density(), at, v, false);
    for (const auto& k : density()) selection::select(&t_.state->selection, k.get());
    t_.frame({});
    t_.click(Timeline_Frames::centre(*t_.text("Multi")));
    t_.settle(Timeline_Frames::centre(*t_.text("Multi")));
    EXPECT_EQ(t_.all(Lookup_Item_Type::Text, "2 ").size(), 1u);
    EXPECT_EQ(t_.all(Lookup_Item_Type::Text, "7 ").size(), 1u);
}

TEST(Lane, KeysSelectedLastFrameStillCount) {
    Timeline_Frames t;
    curve::Key_Array& keys = keys_of(t, keyed::P_Density);
    for (double at : {0.0, 1.0, 2.0}) curve::add_key_to_array(keys, at, 0.2, false);
    graph::Lane& lane = t.g.node->parameter_automation[keyed::P_Density].lanes[0];
    // A separate state, so the selection holds only what this test puts there.
    Timeline_State state;
    selection::select(&state.selection, keys[2].get());
    // A key marked in previous_selection only still counts as selected.
    state.previous_selection.insert(keys[0].get());
    const std::vector<curve::Key*> s = get_all_selected_keys_for_component(&state, lane);
    ASSERT_EQ(s.size(), 2u);
    // The result comes back in lane order, key 0 before key 2, not in the order they were marked.
    EXPECT_EQ(s[0], keys[0].get());
    EXPECT_EQ(s[1], keys[2].get());
}

}  // namespace
}  // namespace tessel_graph_timeline
