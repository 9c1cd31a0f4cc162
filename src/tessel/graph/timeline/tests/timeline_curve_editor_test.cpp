/*
 * Checks the timeline's curve editor mode: grey curve parts outside the keys and their repetition
 * by loop mode, culling of off-view keys while keeping them selected, adding keys on the curve,
 * handles and a value axis for one selected key, enum axis order, values-only dragging, and wheel
 * zoom. The fixture switches curve_editor_mode on after a first frame. lane() ensures automation
 * exists and makes lane 0 visible. area, mapping and at turn seconds and values into pixels using
 * the drawn lane area.
 */
#include "tessel/graph/timeline/timeline_curve_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "graph/automation.h"
#include "graph/parameter.h"
#include "tessel/renderer/draw_list.h"
#include "tessel/selection/selection.h"
#include "timeline_frames.h"

namespace tessel_graph_timeline {
namespace {

using tessel::Lookup_Item_Type;
using tessel_renderer::Poly_Line_AA_Record;
using timeline_test::Modifier_Key;
using timeline_test::Mouse_Button;
using timeline_test::Timeline_Frames;

class Timeline_Curve_View : public ::testing::Test {
protected:
    void SetUp() override {
        t.frame({});
        t.state->curve_editor_mode = true;
    }
    graph::Lane& lane(int64_t parameter) {
        // add_parameter_automation is tried first; the contains check accepts a parameter already
        // set up.
        EXPECT_TRUE(graph::add_parameter_automation(t.g.node, parameter) || t.g.node->parameter_automation.contains(parameter));
        graph::Lane& l = t.g.node->parameter_automation[parameter].lanes[0];
        l.visible = true;
        return l;
    }
    // The lane area: the first rectangle drawn at its left edge over its height.
    tessel::Rect area() {
        const int32_t x = t.area_x();
        for (const auto& item : t.items)
            if (item.type == Lookup_Item_Type::Rect && item.rect.x == x && item.rect.h > 100) return item.rect;
        ADD_FAILURE() << "no lane area";
        return {};
    }
    Value_Mapping mapping() { return value_mapping(t.h.ctx(), t.state, area()); }
    std::array<int32_t, 2> at(double seconds, double value) { return {t.x_of(seconds), mapping().y(value)}; }
    std::vector<Poly_Line_AA_Record> curve_segments() {
        return tessel_harness::drawn<Poly_Line_AA_Record>(*t.h.draw_list(), tessel_renderer::Prim_Kind::Poly_Line_AA);
    }
    // Curve parts outside the keys are drawn in exactly this colour.
    static bool grey(tessel::Color c) { return c.r == 90 && c.g == 90 && c.b == 90 && c.a == 255; }
    std::vector<tessel::Rect> keys_drawn() { return t.all(Lookup_Item_Type::Icon, "keyframe_active"); }

    Timeline_Frames t;
};

TEST_F(Timeline_Curve_View, CurvesAreGreyOutsideTheirKeysAndRepeatWithTheLoopMode) {
    lane(keyed::P_Density);  // no keys: the live value, 5 of 0..10
    t.frame({});
    t.frame({});
    std::vector<Poly_Line_AA_Record> segments = curve_segments();
    ASSERT_FALSE(segments.empty());
    // With no keys, the curve is flat at the live value, halfway through the mapped range.
    const float flat = float(mapping().top + 0.5 * mapping().range);
    for (const auto& s : segments) {
        EXPECT_TRUE(grey(s.color));
        EXPECT_EQ(s.a.y, flat);
        EXPECT_EQ(s.b.y, flat);
    }
    EXPECT_TRUE(t.g.lane(keyed::P_Density, 0).empty()) << "the stand-in key is gone again";

    graph::Lane& l = lane(keyed::P_Density);
    curve::add_key_to_array(l.keys, 0.5, 0.2, false);
    curve::add_key_to_array(l.keys, 1.5, 0.8, false);
    // Segments starting after 1.6 s (past the last key at 1.5 s) must be grey, and those within
    // 0.6 to 1.4 s coloured. After the keys, None holds one height, while Loop and Ping_Pong vary.
    for (curve::Key_Loop_Mode mode : {curve::Key_Loop_Mode::None, curve::Key_Loop_Mode::Loop, curve::Key_Loop_Mode::Ping_Pong}) {
        SCOPED_TRACE(int(mode));
        l.loop_mode = mode;
        t.frame({});
        std::set<float> after_heights;
        size_t coloured = 0;
        for (const auto& s : curve_segments()) {
            if (s.a.x >= t.x_of(1.6)) {
                EXPECT_TRUE(grey(s.color));
                after_heights.insert(s.b.y);
            }
            if (s.a.x >= t.x_of(0.6) && s.b.x <= t.x_of(1.4)) {
                EXPECT_FALSE(grey(s.color));
                ++coloured;
            }
        }
        EXPECT_GT(coloured, 10u);
        if (mode == curve::Key_Loop_Mode::None)
            EXPECT_EQ(after_heights.size(), 1u);
        else
            EXPECT_GT(after_heights.size(), 10u) << "the curve repeats after its keys";
    }
}

TEST_F(Timeline_Curve_View, ALongLaneDrawsTheKeysInViewAndKeepsTheOthersSelected) {
    graph::Lane& l = lane(keyed::P_Density);
    // Keys 0.1 s apart cover 0 to 39.9 s, with values cycling 0, 0.2, 0.4, 0.6, 0.8.
    for (int k = 0; k < 400; ++k) curve::add_key_to_array(l.keys, 0.1 * k, double(k % 5) / 5, false);
    t.frame({});
    t.state->scroll_x = 10 * t.state->zoom_x;  // the view starts at 10 s
    // Key 3 lies at 0.3 s, left of the view, and key 390 at 39 s, right of it.
    curve::Key* before = l.keys[3].get();
    curve::Key* after = l.keys[390].get();
    selection::select(&t.state->selection, before);
    selection::select(&t.state->selection, after);
    t.frame({});

    const tessel::Rect a = area();
    const int32_t h = t.h.ctx()->style.size(tessel::Size_Id::Height);
    size_t surely_in = 0, maybe_in = 0;
    for (const auto& k : l.keys) {
        const int32_t x = t.x_of(k->position);
        // surely_in counts keys whose icon, h pixels either side, fits within the area. maybe_in
        // counts keys touching it. The number drawn must lie between the two.
        surely_in += x - h >= a.x && x + h <= a.x + a.w;
        maybe_in += x + h > a.x && x - h < a.x + a.w;
    }
    const size_t drawn = keys_drawn().size();
    EXPECT_GE(drawn, surely_in);
    EXPECT_LE(drawn, maybe_in);
    EXPECT_GT(surely_in, 10u);
    EXPECT_EQ(t.state->drawn_keys.size(), l.keys.size()) << "the keys out of view count as drawn";
    EXPECT_TRUE(selection::is_selected(t.state->selection, before));
    EXPECT_TRUE(selection::is_selected(t.state->selection, after));
    EXPECT_TRUE(t.state->selected_lanes.contains({t.g.node, keyed::P_Density, 0}));

    // Deselected, the keys out of view stay out of the selection.
    t.state->selection.selected.clear();
    t.frame({});
    EXPECT_TRUE(t.state->selection.selected.empty());
    EXPECT_TRUE(t.state->selected_lanes.empty());
}

TEST_F(Timeline_Curve_View, ShiftClickAddsAKeyOnTheCurveAtTheSnappedFrame) {
    graph::Lane& l = lane(keyed::P_Density);
    curve::add_key_to_array(l.keys, 0, 0.2, false);
    curve::add_key_to_array(l.keys, 2, 0.8, false);
    // With linear tangents, the curve between (0, 0.2) and (2, 0.8) is 0.2 + 0.3 t, which is 0.509
    // at 1.03 s.
    for (const auto& k : l.keys) k->tangents[0].mode = k->tangents[1].mode = curve::Tangent_Mode::Linear;
    t.fps = 10;
    t.snap = true;
    t.frame({});
    // Near 1.03 s, 6 pixels off the curve.
    std::array<int32_t, 2> p = at(1.03, 0.509);
    p[1] -= 6;
    t.frame({.mouse_pos = p});
    EXPECT_EQ(keys_drawn().size(), 2u);
    // Holding Shift over the curve draws a third, ghost key.
    t.frame({.mouse_pos = p, .modifiers = {Modifier_Key::Shift}});
    EXPECT_EQ(keys_drawn().size(), 3u) << "the ghost key on the curve";
    t.click(p, {Modifier_Key::Shift});
    ASSERT_EQ(l.keys.size(), 3u);
    // tm is the unsnapped mouse time. The key's position snaps to frame 10 of 10 fps (1.03 × 10 =
    // 10.3), but its value comes from the curve at tm.
    const double tm = (p[0] - area().x + t.state->scroll_x) / t.state->zoom_x;
    EXPECT_DOUBLE_EQ(l.keys[1]->position, 1.0) << "snapped to the frame";
    EXPECT_NEAR(l.keys[1]->value, 0.2 + 0.3 * tm, 1e-9) << "the curve's value, not the mouse's";

    // A double click without modifiers adds one too.
    t.click_count = 2;
    // 0.2 + 0.3 × 1.5 = 0.65, a point on the curve.
    t.click(at(1.5, 0.65));
    t.click_count = 1;
    EXPECT_EQ(l.keys.size(), 4u);
}

TEST_F(Timeline_Curve_View, OneSelectedKeyShowsHandlesAndTheAxis) {
    graph::Lane& l = lane(keyed::P_Density);
    curve::add_key_to_array(l.keys, 0.5, 0.2, false);
    curve::add_key_to_array(l.keys, 1.0, 0.4, false);
    curve::add_key_to_array(l.keys, 1.5, 0.6, false);
    t.frame({});
    t.click(at(1.0, 0.4));
    t.frame({});
    EXPECT_EQ(t.all(Lookup_Item_Type::Icon, "pin").size(), 2u);
    // "10.000000" may be drawn elsewhere too, so the axis is checked as one more than the
    // remaining count later.
    const size_t tops = t.all(Lookup_Item_Type::Text, "10.000000").size();
    EXPECT_GE(tops, 1u) << "the axis in the parameter's units";
    EXPECT_TRUE(t.text("0.000000"));
    // With two keys selected, the handles and the axis go away.
    t.click(at(1.5, 0.6), {Modifier_Key::Ctrl});
    t.frame({});
    EXPECT_EQ(t.state->selection.selected.size(), 2u);
    EXPECT_EQ(t.all(Lookup_Item_Type::Icon, "pin").size(), 0u);
    EXPECT_EQ(t.all(Lookup_Item_Type::Text, "10.000000").size(), tops - 1) << "no axis";
}

TEST_F(Timeline_Curve_View, AnEnumAxisListsItsFirstMemberAtTheTop) {
    graph::Lane& l = lane(keyed::P_Quality);
    // An enum parameter, so the axis shows member names.
    curve::add_key_to_array(l.keys, 1.0, 0.5, true);
    t.frame({});
    t.click(at(1.0, 0.5));
    t.frame({});
    const auto low = t.text("Low"), ultra = t.text("Ultra");
    ASSERT_TRUE(low && ultra);
    EXPECT_LT(low->y, ultra->y);
}

TEST_F(Timeline_Curve_View, ValuesOnlyDragStopsTheWholeSelectionAtTheEdge) {
    graph::Lane& l = lane(keyed::P_Density);
    curve::add_key_to_array(l.keys, 0.5, 0.9, false);
    curve::add_key_to_array(l.keys, 1.5, 0.5, false);
    t.frame({});
    t.click(at(0.5, 0.9));
    t.click(at(1.5, 0.5), {Modifier_Key::Ctrl});
    const std::array<int32_t, 2> from = at(1.5, 0.5);
    // Ctrl+Shift drags values only, even though the mouse also moves 35 pixels right.
    const std::vector<Modifier_Key> both{Modifier_Key::Ctrl, Modifier_Key::Shift};
    t.frame({.mouse_pos = from, .modifiers = both});
    t.frame({.mouse_pos = from, .pressed = {Mouse_Button::Left}, .modifiers = both});
    for (int i = 1; i <= 5; ++i)
        t.frame({.mouse_pos = {from[0] + 7 * i, from[1] - 30 * i}, .down = {Mouse_Button::Left}, .modifiers = both});
    // The drag moves 150 pixels up. Key 0 reaches the top (1.0) after rising 0.1, so the whole
    // selection stops there and key 1 also rises only 0.1, from 0.5 to 0.6.
    t.frame({.mouse_pos = {from[0] + 35, from[1] - 150}, .released = {Mouse_Button::Left}, .modifiers = both});
    EXPECT_DOUBLE_EQ(l.keys[0]->value, 1.0);
    EXPECT_NEAR(l.keys[1]->value, 0.6, 1e-12);
    EXPECT_EQ(l.keys[0]->position, 0.5) << "values only";
    EXPECT_EQ(l.keys[1]->position, 1.5);
}

TEST_F(Timeline_Curve_View, TheWheelZoomsBothAxesAboutTheMouseAndNeverToZero) {
    lane(keyed::P_Density);
    t.frame({});
    const tessel::Rect a = area();
    // 200 pixels into the area and a third of the way down.
    const std::array<int32_t, 2> mouse{a.x + 200, a.y + a.h / 3};
    const Value_Mapping before = mapping();
    const double v_before = before.v(mouse[1]);
    // A wheel step of 40 sets zoom_y to 1.1 and scales zoom_x from 140 by 1 + 40/300. The value
    // under the mouse must stay within two pixels.
    t.wheel = {0, 40};
    t.frame({.mouse_pos = mouse});
    t.frame({.mouse_pos = mouse});
    EXPECT_DOUBLE_EQ(t.state->zoom_y, 1.1);
    EXPECT_NEAR(t.state->zoom_x, 140 * (1 + 40.0 / 300), 1e-9);
    EXPECT_NEAR(mapping().v(mouse[1]), v_before, 2.0 / mapping().range) << "the value under the mouse stays";

    // A large negative step clamps zoom_y at MIN_ZOOM_Y, so the mapped range never shrinks below
    // one pixel.
    t.wheel = {0, -1000};
    t.frame({.mouse_pos = mouse});
    t.frame({.mouse_pos = mouse});
    EXPECT_EQ(t.state->zoom_y, MIN_ZOOM_Y);
    EXPECT_GE(mapping().range, 1);
}

}  // namespace
}  // namespace tessel_graph_timeline
