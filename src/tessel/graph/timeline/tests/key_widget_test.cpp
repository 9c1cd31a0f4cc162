/*
 * Tests the key widget helpers and the key interactions in a drawn timeline. Frame snapping,
 * aligning keys, fitting the view's zoom and scroll, and finding the index range of keys whose
 * squares meet a view are checked as plain functions against tables of cases. The Key_Frames
 * fixture draws one density lane with keys at 0.5 s and 1.5 s to test clicks on keys and the key
 * context menu.
 */
#include "tessel/graph/timeline/key_widget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graph/automation.h"
#include "tessel/graph/timeline/timeline_view.h"
#include "tessel/harness/harness.h"
#include "timeline_frames.h"

namespace tessel_graph_timeline {
namespace {

using timeline_test::Modifier_Key;
using timeline_test::Mouse_Button;
using timeline_test::Timeline_Frames;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(Key_Widget, SnapToFramesTakesTheNearestFrame) {
    struct Case {
        double time, frame_length, snapped;
    };
    // At 30 fps, 0.06 s is 1.8 frames and becomes 2 frames, while 0.045 s is 1.35 frames and
    // becomes 1. At 24 fps, 1.03 s is 24.72 frames and becomes 25. A frame length of 0 leaves the
    // time unchanged.
    const Case cases[] = {
        {0.06, 1.0 / 30, 2.0 / 30},   // 1.8 frames
        {0.045, 1.0 / 30, 1.0 / 30},  // 1.35 frames
        {1.03, 1.0 / 24, 25.0 / 24},
        {0.7, 0, 0.7},  // no frame rate: unchanged
    };
    for (const Case& c : cases) EXPECT_NEAR(snap_time_to_frame(c.time, c.frame_length), c.snapped, 1e-12) << c.time;
}

TEST(Key_Widget, AlignMovesEveryKeyToTheExtreme) {
    struct Case {
        Key_Align side;
        double position, value;
    };
    // The keys sit at positions 3, 1 and 2 with values 0.1, 0.9 and 0.5. Left moves all of them to
    // position 1 and Right to position 3. Top moves all of them to value 0.9 and Bottom to 0.1. A
    // -1 in a case marks the axis it does not check.
    const Case cases[] = {
        {Key_Align::Left, 1, -1}, {Key_Align::Right, 3, -1}, {Key_Align::Top, -1, 0.9}, {Key_Align::Bottom, -1, 0.1}};
    for (const Case& c : cases) {
        curve::Key a{.value = 0.1, .position = 3}, b{.value = 0.9, .position = 1}, d{.value = 0.5, .position = 2};
        curve::Key* keys[] = {&a, &b, &d};
        align_keys(keys, c.side);
        for (const curve::Key* k : keys) {
            if (c.position >= 0) EXPECT_EQ(k->position, c.position);
            if (c.value >= 0) EXPECT_EQ(k->value, c.value);
        }
    }
}

TEST(Key_Widget, FitViewFramesTheKeysAndLeavesAnAxisWithoutSpan) {
    tessel_harness::Harness h;
    const tessel::Style& style = h.ctx()->style;
    Timeline_State state;
    curve::Key a{.value = 0.25, .position = 1}, b{.value = 0.75, .position = 3};
    curve::Key* both[] = {&a, &b};
    // The width is chosen so that 400 pixels remain after 2 * (Height / 2) and the scrollbar size
    // are taken off. Keys spanning 1 s to 3 s then give 400 / 2 = 200 pixels a second.
    const int32_t width = 2 * (style.size(tessel::Size_Id::Height) / 2) + style.size(tessel::Size_Id::Scrollbar_Size) + 400;
    fit_keys_horizontally(style, &state, both, width);
    EXPECT_DOUBLE_EQ(state.zoom_x, 200);
    // Values 0.25 to 0.75 span 0.5, so zoom_y becomes 1 / 0.5 = 2, and scroll_y starts at the
    // lowest value, 0.25.
    fit_keys_vertically(&state, both);
    EXPECT_DOUBLE_EQ(state.zoom_y, 2);
    EXPECT_DOUBLE_EQ(state.scroll_y, 0.25);

    // One time, one value (a NaN value is skipped): nothing to divide by.
    Timeline_State same;
    curve::Key c{.value = 0.25, .position = 1}, d{.value = NaN, .position = 1}, e{.value = 0.25, .position = 1};
    curve::Key* stacked[] = {&c, &d, &e};
    fit_keys_horizontally(style, &same, stacked, width);
    fit_keys_vertically(&same, stacked);
    EXPECT_EQ(same.zoom_x, Timeline_State{}.zoom_x);
    EXPECT_EQ(same.scroll_x, Timeline_State{}.scroll_x);
    EXPECT_EQ(same.zoom_y, 1.0);
    EXPECT_EQ(same.scroll_y, 0.0);
}

TEST(Key_Widget, KeysAcrossAViewAreThoseWhoseSquaresMeetIt) {
    curve::Key_Array keys;
    for (double at : {-3.0, 0.0, 0.0, 0.4, 1.0, 2.5, 2.5, 2.6, 7.0, 40.0}) curve::add_key_to_array(keys, at, 0.5, false);
    // 100 pixels a second from x 100, 12-pixel squares: the key at 1 s spans x 194 to 206.
    double scroll = 0;
    const auto square_of = [&](const curve::Key& k) {
        // Each key's 12-pixel square is centred on 100 + trunc(position * 100 - scroll), the same
        // mapping the comment above uses for the 1 s key.
        return tessel::Rect{100 + int32_t(std::trunc(k.position * 100 - scroll)) - 6, 10, 12, 12};
    };
    struct Case {
        tessel::Rect view;
        double scroll;
    };
    // The views cover scrolled lanes, edges exactly at the 1 s square's ends, a view wider than
    // every key, and zero and negative widths.
    const Case cases[] = {
        {{100, 0, 300, 50}, 0},     {{100, 0, 300, 50}, 137.5}, {{100, 0, 300, 50}, -900},
        {{206, 0, 100, 50}, 0},     // starts where the 1 s square ends
        {{94, 0, 100, 50}, 0},      // ends where it starts
        {{0, 0, 5000, 50}, 0},      {{100, 0, 0, 50}, 0},       {{100, 0, -40, 50}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view.x << " " << c.view.w << " at " << c.scroll);
        scroll = c.scroll;
        const auto [first, last] = keys_across(keys, c.view, square_of);
        // Whatever the view, the returned half-open range must be in order and within the array.
        ASSERT_LE(first, last);
        ASSERT_LE(last, keys.size());
        for (size_t j = 0; j < keys.size(); ++j) {
            const bool meets = overlaps(square_of(*keys[j]), c.view);
            if (c.view.w > 0) {
                // The range must hold exactly the keys whose squares overlap the view. The
                // positions are sorted, so these keys form one run.
                EXPECT_EQ(meets, j >= first && j < last) << j;
            } else {
                // A view with no width meets no square, and the range then only needs to be valid.
                EXPECT_FALSE(meets) << j;
            }
        }
    }
}

class Key_Frames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(graph::add_parameter_automation(t_.g.node, keyed::P_Density));
        for (double at : {0.5, 1.5}) curve::add_key_to_array(t_.g.lane(keyed::P_Density, 0), at, 0.5, false);
        t_.frame({});
    }
    std::vector<tessel::Rect> keys() const { return t_.all(tessel::Lookup_Item_Type::Icon, "keyframe_active"); }
    Timeline_Frames t_;
};

// Clicking the second key moves the playhead to 1.5 s and selects that key. While playing, a click
// on the first key leaves the time at 1.5 s.
TEST_F(Key_Frames, ClickMovesThePlayheadUnlessPlaying) {
    ASSERT_EQ(keys().size(), 2u);
    t_.click(Timeline_Frames::centre(keys()[1]));
    EXPECT_EQ(t_.time, 1.5);
    EXPECT_TRUE(selection::is_selected(t_.state->selection, t_.g.lane(keyed::P_Density, 0)[1].get()));
    t_.playing = true;
    t_.click(Timeline_Frames::centre(keys()[0]));
    EXPECT_EQ(t_.time, 1.5);
}

TEST_F(Key_Frames, MenuOffersWhatTheSelectionAllows) {
    struct Case {
        bool both_selected, curve_mode;
        std::vector<std::string_view> shown, absent;
    };
    // With one key selected the menu shows Snap To Frames and Interpolation Mode, but not Align.
    // With two keys it shows Align. Fit View is absent in both, since neither case uses
    // curve-editor mode.
    const Case cases[] = {
        {false, false, {"Snap To Frames", "Interpolation Mode"}, {"Align", "Fit View"}},
        {true, false, {"Align"}, {"Fit View"}},
    };
    std::vector<int32_t> heights;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.both_selected ? "two keys" : "one key");
        t_.state->curve_editor_mode = c.curve_mode;
        const tessel::Rect first = keys()[0];
        t_.click(Timeline_Frames::centre(first));
        // A Ctrl+click adds the second key to the selection made by the first click.
        if (c.both_selected) t_.click(Timeline_Frames::centre(keys()[1]), {Modifier_Key::Ctrl});
        t_.click(Timeline_Frames::centre(first), {}, Mouse_Button::Right);
        t_.settle(Timeline_Frames::centre(first));
        for (std::string_view text : c.shown) EXPECT_TRUE(t_.text(text)) << text;
        for (std::string_view text : c.absent) EXPECT_FALSE(t_.text(text)) << text;
        ASSERT_TRUE(t_.menu_rect());
        heights.push_back(t_.menu_rect()->h);
        // A click at (1, 1), away from the menu, closes it before the next case.
        t_.frame({.mouse_pos = {1, 1}, .pressed = {Mouse_Button::Left}});
        t_.frame({.mouse_pos = {1, 1}, .released = {Mouse_Button::Left}});
    }
    // One key: its value editor and time field stand in two rows where two keys have "Align".
    EXPECT_EQ(heights[0] - heights[1], t_.h.ctx()->style.size(tessel::Size_Id::Menu_Item_Height));
}

}  // namespace
}  // namespace tessel_graph_timeline
