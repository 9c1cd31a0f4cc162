/*
 * Tests the lane area through drawn frames. It covers dragging, frame snapping and scaling keys;
 * fitting the view; key-step commands; ruler scrubbing; wheel scroll and zoom limits; following
 * the playhead; pruning the selection to drawn keys; a stable order for keys at one time; status
 * bar hints; and the empty-space menu. The fixture adds density automation with keys at the given
 * times and draws a frame. Its helpers find key icons, drag with modifiers, focus the lanes and
 * run a shortcut command followed by a frame.
 */
#include "tessel/graph/timeline/lane_area.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "graph/automation.h"
#include "tessel/popup.h"
#include "tessel/shortcuts.h"
#include "tessel/status_bar/status_bar.h"
#include "timeline_frames.h"

namespace tessel_graph_timeline {
namespace {

using tessel::Lookup_Item_Type;
using timeline_test::Modifier_Key;
using timeline_test::Mouse_Button;
using timeline_test::Timeline_Frames;

// Density keys at the times given, on a 60 fps timeline.
class Lane_Area : public ::testing::Test {
protected:
    void keys_at(std::initializer_list<double> times) {
        // Each call adds the density automation afresh, so a test calls it once, or removes all
        // automation first as the snapping test does.
        ASSERT_TRUE(graph::add_parameter_automation(t_.g.node, keyed::P_Density));
        for (double at : times) curve::add_key_to_array(lane(), at, 0.5, false);
        t_.frame({});
    }
    curve::Key_Array& lane() { return t_.g.lane(keyed::P_Density, 0); }
    std::vector<double> times() {
        std::vector<double> out;
        for (const auto& k : lane()) out.push_back(k->position);
        return out;
    }
    std::array<int32_t, 2> key_centre(size_t i) {
        const std::vector<tessel::Rect> keys = t_.all(Lookup_Item_Type::Icon, "keyframe_active");
        // A missing icon gives {0, 0} instead of indexing past the drawn keys.
        return i < keys.size() ? Timeline_Frames::centre(keys[i]) : std::array<int32_t, 2>{};
    }
    // Presses at `from`, then moves the mouse through `to` with the left button held.
    void drag(std::array<int32_t, 2> from, std::vector<int32_t> to_x, std::vector<Modifier_Key> modifiers = {}) {
        // The button is never released here; a caller that needs a release sends it in its own
        // frame.
        t_.frame({.mouse_pos = from, .modifiers = modifiers});
        t_.frame({.mouse_pos = from, .pressed = {Mouse_Button::Left}, .modifiers = modifiers});
        for (int32_t x : to_x) t_.frame({.mouse_pos = {x, from[1]}, .down = {Mouse_Button::Left}, .modifiers = modifiers});
    }
    // A click on empty lane space gives the lanes the shortcut focus.
    void focus() { t_.click({700, 590}); }
    void perform(std::string_view command) {
        tessel::perform_shortcut(t_.h.ctx(), command);
        t_.frame({});
    }
    Timeline_Frames t_;
};

TEST_F(Lane_Area, DraggedKeysStopAtTimeZero) {
    // Both keys are selected and dragged 220 pixels left. The earlier key stops at 0 s, and the
    // later one keeps the 0.3 s gap, ending at 0.3 s.
    keys_at({0.2, 0.5});
    focus();
    perform("select-all");
    const std::array<int32_t, 2> from = key_centre(1);
    drag(from, {from[0] - 20, from[0] - 60, from[0] - 100, from[0] - 140, from[0] - 180, from[0] - 220});
    EXPECT_NEAR(times()[0], 0.0, 1e-12);
    EXPECT_NEAR(times()[1], 0.3, 1e-12);
}

TEST_F(Lane_Area, SnappedDragsMoveInWholeFramesAndAltMovesFreely) {
    const double frame = 1.0 / 60;
    struct Case {
        bool alt;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.alt);
        // Removing the automation lets keys_at add it again for each case.
        graph::remove_all_automation(t_.g.node);
        t_.snap = true;
        keys_at({0.105});
        const std::array<int32_t, 2> from = key_centre(0);
        std::vector<Modifier_Key> modifiers;
        if (c.alt) modifiers.push_back(Modifier_Key::Alt);
        drag(from, {from[0] + 10, from[0] + 17, from[0] + 29, from[0] + 44}, modifiers);
        t_.frame({.mouse_pos = {from[0] + 44, from[1]}, .released = {Mouse_Button::Left}});
        // 0.105 s is 6.3 frames at 60 fps. A snapped drag moves in whole frames, so the key keeps
        // its 0.3-frame (0.005 s) remainder. With Alt, the 44-pixel drag less 10 pixels of drag
        // protection moves the key 34 / 140 s, at 140 pixels a second.
        const double moved = times()[0] - 0.105;
        if (c.alt) {
            EXPECT_NEAR(moved, 34.0 / 140, 1e-9);  // every pixel after the drag protection
        } else {
            EXPECT_GT(moved, 0);
            EXPECT_NEAR(std::remainder(moved, frame), 0, 1e-9);
            EXPECT_NEAR(std::remainder(times()[0], frame), 0.005, 1e-9);
        }
        t_.frame({});
    }
}

TEST_F(Lane_Area, ScalingKeepsTheEarliestKeyAndNeverDividesByZero) {
    keys_at({1.0, 2.0});
    focus();
    perform("select-all");
    // The pivot is the x of the earliest key, which scaling leaves at 1.0 s.
    const int32_t pivot = t_.x_of(1.0);
    const std::vector<Modifier_Key> shift_alt = {Modifier_Key::Shift, Modifier_Key::Alt};
    // The press on the later key; the drag protection ends at 30 pixels left of the pivot.
    drag(key_centre(1), {pivot - 30}, shift_alt);
    ASSERT_EQ(times(), (std::vector<double>{1.0, 2.0}));
    // 30 pixels right of the pivot counts as 60; the step of 60 pixels would divide by 0.
    t_.frame({.mouse_pos = {pivot + 30, key_centre(1)[1]}, .down = {Mouse_Button::Left}, .modifiers = shift_alt});
    EXPECT_EQ(times(), (std::vector<double>{1.0, 2.0}));
    EXPECT_TRUE(t_.state->scaling_keys);
    t_.frame({.mouse_pos = {pivot + 36, key_centre(1)[1]}, .down = {Mouse_Button::Left}, .modifiers = shift_alt});
    EXPECT_DOUBLE_EQ(times()[0], 1.0);
    EXPECT_DOUBLE_EQ(times()[1], 1.0 + 60.0 / 54.0);
    // scaling_keys is set while the scaling drag runs and cleared once the button is released and
    // another frame is drawn.
    t_.frame({.released = {Mouse_Button::Left}});
    t_.frame({});
    EXPECT_FALSE(t_.state->scaling_keys);
}

TEST_F(Lane_Area, FittingKeysAtOneTimeLeavesTheView) {
    keys_at({1.0});
    ASSERT_TRUE(graph::add_parameter_automation(t_.g.node, keyed::P_Offset));
    curve::add_key_to_array(t_.g.lane(keyed::P_Offset, 0), 1.0, 0.5, false);
    focus();
    perform("select-all");
    ASSERT_EQ(t_.state->selection.selected.size(), 2u);
    // Both selected keys sit at 1.0 s, so neither fit command has a time span to fit, and the zoom
    // and scroll stay as they were. A key at 3.0 s gives fit-to-all a span.
    const double zoom = t_.state->zoom_x, scroll = t_.state->scroll_x;
    for (std::string_view command : {"fit-timeline-view-to-selected", "fit-timeline-view-to-all"}) {
        perform(command);
        EXPECT_EQ(t_.state->zoom_x, zoom) << command;
        EXPECT_EQ(t_.state->scroll_x, scroll) << command;
    }
    curve::add_key_to_array(lane(), 3.0, 0.5, false);
    perform("fit-timeline-view-to-all");
    EXPECT_NE(t_.state->zoom_x, zoom);
}

TEST_F(Lane_Area, KeyStepsGoToDrawnKeysAndApplyTheAutomation) {
    keys_at({0.5, 1.0, 1.5});
    graph::Node* other = t_.g.add_keyed();
    other->label = "Other";
    ASSERT_TRUE(graph::add_parameter_automation(other, keyed::P_Density));
    curve::add_key_to_array(other->parameter_automation[keyed::P_Density].lanes[0].keys, 1.2, 0.5, false);
    t_.frame({});
    const std::optional<tessel::Rect> header = t_.text("Other");
    ASSERT_TRUE(header);
    t_.click(Timeline_Frames::centre(*header));  // closes it
    t_.frame({});
    struct Case {
        double from;
        std::string_view command;
        double to;
    };
    // The closed node's key at 1.2 s is skipped, so next from 1.0 s reaches 1.5 s. Next from the
    // last key and previous from the first key both stay put. Step back goes one frame (1 / 60 s)
    // earlier and stops at 0.
    const Case cases[] = {
        {1.0, "go-to-next-key", 1.5},     {1.5, "go-to-next-key", 1.5},  {1.1, "go-to-previous-key", 1.0},
        {0.5, "go-to-previous-key", 0.5}, {0.0, "step-back-once", 0.0},  {1.0, "step-back-once", 1.0 - 1.0 / 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " from " + std::to_string(c.from));
        t_.time = c.from;
        // After every command, density reads 5 again, which shows each step applies the
        // automation.
        t_.g.node->density = 9;  // the automation's 0.5 is 5 in 0..10
        perform(c.command);
        EXPECT_DOUBLE_EQ(t_.time, c.to);
        EXPECT_DOUBLE_EQ(t_.g.node->density, 5);
    }
}

TEST_F(Lane_Area, APressOnTheRulerPausesForTheScrubAndResumes) {
    keys_at({});
    t_.playing = true;
    // The ruler's labels stand in the top strip, right of the toolbar.
    std::optional<tessel::Rect> label;
    for (const Timeline_Frames::Item& item : t_.items)
        if (item.type == Lookup_Item_Type::Text && item.name == "2" && item.rect.y < 68) label = item.rect;
    ASSERT_TRUE(label);
    const std::array<int32_t, 2> at = {t_.x_of(2.0), label->y + label->h / 2};
    // Pressing on the ruler pauses playback and seeks to within one pixel (1 / 140 s) of 2.0 s.
    // Releasing resumes playback.
    t_.frame({.mouse_pos = at});
    t_.frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}});
    t_.frame({.mouse_pos = at, .down = {Mouse_Button::Left}});
    EXPECT_FALSE(t_.playing);
    EXPECT_NEAR(t_.time, 2.0, 1.0 / 140);
    t_.frame({.mouse_pos = at, .released = {Mouse_Button::Left}});
    EXPECT_TRUE(t_.playing);
}

TEST_F(Lane_Area, ViewLimitsAndFollowingThePlayhead) {
    keys_at({1.0});
    const std::array<int32_t, 2> over = {t_.x_of(3.0), key_centre(0)[1]};
    const double pad = t_.h.ctx()->style.size(tessel::Size_Id::Padding_X);
    // A large horizontal wheel scroll stops at -pad, left of time 0. A large Ctrl+wheel zoom-out
    // stops at 1 pixel a second.
    t_.wheel = {1000, 0};
    t_.frame({.mouse_pos = over});
    EXPECT_EQ(t_.state->scroll_x, -pad);
    t_.wheel = {0, -1000};
    t_.frame({.mouse_pos = over, .modifiers = {Modifier_Key::Ctrl}});
    EXPECT_EQ(t_.state->zoom_x, 1.0);
    // The plain wheel zooms time only in curve-editor mode.
    t_.state->zoom_x = 140;
    t_.wheel = {0, 30};
    t_.frame({.mouse_pos = over});
    EXPECT_EQ(t_.state->zoom_x, 140);
    t_.state->curve_editor_mode = true;
    t_.wheel = {0, 30};
    t_.frame({.mouse_pos = over});
    // In curve-editor mode, a wheel of 30 multiplies zoom_x by 1.1.
    EXPECT_DOUBLE_EQ(t_.state->zoom_x, 140 * 1.1);
    t_.state->curve_editor_mode = false;
    t_.state->zoom_x = 140;

    // Following a playhead at 10 s centres it: 10 s at 140 pixels a second is x 1400, less half
    // the lane area's width, which runs from area_x to the harness edge.
    t_.follow = t_.playing = true;
    t_.time = 10;
    t_.frame({});
    t_.frame({});
    const int32_t width = tessel_harness::Harness::WIDTH - t_.area_x();
    EXPECT_EQ(t_.state->scroll_x, 1400 - width / 2);
}

TEST_F(Lane_Area, KeysNotDrawnLeaveTheSelection) {
    keys_at({1.0, 2.0, 20.0});  // the last one right of the view: drawn, only not seen
    focus();
    perform("select-all");
    t_.frame({});
    EXPECT_EQ(t_.state->selection.selected.size(), 3u);
    t_.time = 2.0;
    // Going to the next key reaches the key at 20 s even though it is off the view.
    perform("go-to-next-key");
    EXPECT_EQ(t_.time, 20.0);
    t_.state->curve_editor_mode = true;  // no lanes, and no curve editor drawing keys yet
    // Curve-editor mode draws no keys here, so this frame removes every key from the selection.
    t_.frame({});
    EXPECT_TRUE(t_.state->selection.selected.empty());
}

// Keys at one time must not trade places between frames: the one drawn on top, the one a
// click picks and the value the curve jumps to would flicker.
TEST_F(Lane_Area, KeysAtOneTimeKeepTheirOrderFromFrameToFrame) {
    keys_at({});
    // Twenty keys at 1.0 s and then twenty at 0.5 s, each with its own value. Their pointer order
    // must be the same after three frames.
    for (int i = 0; i < 40; ++i) curve::add_key_to_array(lane(), i < 20 ? 1.0 : 0.5, i / 40.0, false);
    std::vector<const curve::Key*> before;
    for (const auto& k : lane()) before.push_back(k.get());
    for (int i = 0; i < 3; ++i) t_.frame({});
    std::vector<const curve::Key*> after;
    for (const auto& k : lane()) after.push_back(k.get());
    EXPECT_EQ(after, before);
}

TEST_F(Lane_Area, StatusHintsFollowTheHoverAndTheMode) {
    keys_at({1.0});
    std::vector<status_bar::Status_Item> status;
    t_.host.status_bar = &status;
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    const Pairs wheel_and_pan = {{"Ctrl+MouseWheel", "Zoom Horizontally"}, {"MiddleClick", "Pan"}};
    struct Case {
        bool over_key, curve_mode;
        Pairs first;
        bool vertical_zoom;
    };
    const Case cases[] = {
        {true, false, {{"Shift+Click", "Move Horizontally"}, {"Ctrl+Shift+Click", "Move Vertically"},
                       {"Shift+Alt+Click", "Scale Horizontally"}}, false},
        {false, false, {{"Shift+Click", "Create New Key"}, {"Ctrl+Click", "Select Multiple"}}, false},
        {false, true, {{"Shift+Click", "Create New Key"}, {"Ctrl+Click", "Select Multiple"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.over_key) + std::to_string(c.curve_mode));
        t_.state->curve_editor_mode = c.curve_mode;
        const std::array<int32_t, 2> at =
            c.over_key ? key_centre(0) : std::array<int32_t, 2>{t_.x_of(3.0), key_centre(0)[1] + 40};
        // The status is cleared between two frames at the same spot, so only the second frame's
        // hints are compared.
        t_.frame({.mouse_pos = at});
        status.clear();
        t_.frame({.mouse_pos = at});
        Pairs got;
        for (const status_bar::Status_Item& item : status) got.push_back({item.input, item.description});
        Pairs want = c.first;
        want.insert(want.end(), wheel_and_pan.begin(), wheel_and_pan.end());
        if (c.vertical_zoom) want.push_back({"Ctrl+Shift+MouseWheel", "Zoom Vertically"});
        EXPECT_EQ(got, want);
        t_.state->curve_editor_mode = false;
        t_.frame({});
    }
}

TEST_F(Lane_Area, EmptySpaceMenuOpensOnARightReleaseOverNothing) {
    keys_at({1.0});
    struct Case {
        bool over_key;
        std::vector<Mouse_Button> released;
        bool opens;
    };
    // Only a right button alone, released over empty space, opens the menu with Select All and
    // Paste. Releasing left and right together, releasing left alone, or right-releasing over a
    // key does not open it.
    const Case cases[] = {
        {false, {Mouse_Button::Right}, true},
        {false, {Mouse_Button::Right, Mouse_Button::Left}, false},
        {false, {Mouse_Button::Left}, false},
        {true, {Mouse_Button::Right}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.over_key) + " " + std::to_string(c.released.size()));
        const std::array<int32_t, 2> at = c.over_key ? key_centre(0) : std::array<int32_t, 2>{t_.x_of(3.0), key_centre(0)[1]};
        t_.frame({.mouse_pos = at});
        t_.frame({.mouse_pos = at, .pressed = c.released});
        t_.frame({.mouse_pos = at, .released = c.released});
        t_.settle(at);
        EXPECT_EQ(t_.text("Select All").has_value(), c.opens);
        EXPECT_EQ(t_.text("Paste").has_value(), c.opens);
        t_.click({700, 590});  // outside: closes the menu
        t_.settle({0, 0});
    }
}

}  // namespace
}  // namespace tessel_graph_timeline
