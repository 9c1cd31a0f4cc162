/*
 * Tests the curve editor through simulated frames. Each test starts from keys at 0.25 and 0.75,
 * both at value 0.5. It drives clicks, drags, keys and menus through the Editor_Frames helpers,
 * then checks the keys and what was drawn: icons, outlines, polylines and text.
 */
#include <gtest/gtest.h>

#include "editor_frames.h"
#include "tessel/renderer/draw_list.h"
#include "tessel/curve_editor/curve_generator.h"
#include "tessel/ids.h"

namespace curve_editor_test {
namespace {

class Curve_Editor : public ::testing::Test, public Editor_Frames {
protected:
    void SetUp() override {
        curve::add_key_to_array(keys, 0.25, 0.5, false);
        curve::add_key_to_array(keys, 0.75, 0.5, false);
        // One empty frame before every test lets the editor lay itself out before any input
        // arrives.
        frame({});
    }
    size_t selected() {
        size_t n = 0;
        for (const auto& k : keys) n += icons_selected(k.get());
        return n;
    }
    // A selected key carries the accent outline: two rectangles over its icon.
    bool icons_selected(const curve::Key* k) {
        // An outline is recognised by its 16-pixel width and by containing the key's screen point;
        // any such rectangle counts.
        const std::array<int32_t, 2> p = at(k->position, k->value);
        size_t rects = 0;
        for (const Item& item : items)
            if (item.type == tessel::Lookup_Item_Type::Rect && item.rect.w == 16 && item.rect.x <= p[0] &&
                p[0] < item.rect.x + item.rect.w && item.rect.y <= p[1] && p[1] < item.rect.y + item.rect.h)
                ++rects;
        return rects > 0;
    }
};

TEST_F(Curve_Editor, DoubleClickOrShiftClickAddsAKeyAndAPlainClickStartsTheBand) {
    // Shift+click at (0.5, 0.8) adds a key between the two existing ones, and sorting puts it at
    // index 1.
    click(at(0.5, 0.8), {Modifier_Key::Shift});
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_NEAR(keys[1]->position, 0.5, 0.01);
    EXPECT_NEAR(keys[1]->value, 0.8, 0.01);

    // Only this click is a double click; resetting click_count keeps the later presses single.
    click_count = 2;
    click(at(0.9, 0.2));
    click_count = 1;
    EXPECT_EQ(keys.size(), 4u);

    // A press and release at different points without modifiers draws a rubber band instead of
    // adding a key.
    frame({.mouse_pos = at(0.1, 0.1)});
    frame({.mouse_pos = at(0.1, 0.1), .pressed = {Mouse_Button::Left}});
    frame({.mouse_pos = at(0.6, 0.9), .down = {Mouse_Button::Left}});
    frame({.mouse_pos = at(0.6, 0.9), .released = {Mouse_Button::Left}});
    EXPECT_EQ(keys.size(), 4u) << "a plain click adds nothing";
    frame({});
    EXPECT_TRUE(selected() >= 2) << "the band from (0.1, 0.1) to (0.6, 0.9) took the keys at 0.25 and 0.5";
}

TEST_F(Curve_Editor, TheCurveIsDrawnThroughItsValuesWithStepsOnTheirKeys) {
    curve::add_key_to_array(keys, 0.5, 0.9, true);
    curve::add_key_to_array(keys, 0.6, 0.1, false);
    curve::add_key_to_array(keys, 0.6, 0.3, false);  // two keys at one time
    frame({});
    const std::vector<tessel_renderer::Poly_Line_AA_Record> segments =
        tessel_harness::drawn<tessel_renderer::Poly_Line_AA_Record>(*h.draw_list(), tessel_renderer::Prim_Kind::Poly_Line_AA);
    ASSERT_GT(segments.size(), 100u);
    const tessel::Rect v = EDITOR;
    // The first segment's width gives the sampling step, which every other segment is expected to
    // share.
    const int32_t step = int32_t(segments[0].b.x - segments[0].a.x);
    ASSERT_GT(step, 0);
    int wrong = 0;
    for (const auto& s : segments) {
        const int32_t x = int32_t(s.b.x);
        const double t = double(x - v.x) / v.w, t_prev = double(x - step - v.x) / v.w;
        // The expected y is the curve evaluated at the segment's end, flipped because value 1 is
        // the top edge. The same step, in curve units, is passed as the last argument.
        const float y = float(v.y + (1 - curve::evaluate_keys(keys, t, curve::Key_Loop_Mode::None, t - t_prev)) * v.h);
        // Only the first three mismatches are reported, but any mismatch fails the test.
        if (s.b.y != y && ++wrong <= 3) ADD_FAILURE() << "at x " << x << ": " << s.b.y << " instead of " << y;
    }
}

TEST_F(Curve_Editor, TheSelectionMovesTogetherAndStopsAtTheEdge) {
    // With key 0 at position 0, any leftward drag reaches the edge at once.
    keys[0]->position = 0;
    frame({.mouse_pos = at(0.5, 0.1), .keys_pressed = {tessel::Key::A}, .modifiers = {Modifier_Key::Ctrl}});
    frame({.mouse_pos = at(0.5, 0.1), .pressed = {Mouse_Button::Left}});
    frame({.mouse_pos = at(0.5, 0.1), .released = {Mouse_Button::Left}});
    // Ctrl+A needs the focus, which the press gave; once more.
    frame({.mouse_pos = at(0.5, 0.1), .keys_pressed = {tessel::Key::A}, .modifiers = {Modifier_Key::Ctrl}});
    drag(at(0, 0.5), at(-0.2, 0.5));
    EXPECT_EQ(keys[0]->position, 0);
    EXPECT_EQ(keys[1]->position, 0.75) << "the key at 0 holds the whole selection";
    drag(at(0, 0.5), at(0.1, 0.5));
    EXPECT_GT(keys[0]->position, 0.05);
    // The 0.75 gap between the keys survives the drag, so both moved by the same amount.
    EXPECT_DOUBLE_EQ(keys[1]->position - keys[0]->position, 0.75);
}

TEST_F(Curve_Editor, SelectAllAndDeleteKeepsOneKey) {
    curve::add_key_to_array(keys, 0.5, 0.1, false);
    click(at(0.5, 0.9));  // focus
    // With all three keys selected, Delete still leaves one key.
    frame({.mouse_pos = at(0.5, 0.9), .keys_pressed = {tessel::Key::A}, .modifiers = {Modifier_Key::Ctrl}});
    frame({.mouse_pos = at(0.5, 0.9), .keys_pressed = {tessel::Key::Delete}});
    frame({});
    EXPECT_EQ(keys.size(), 1u);
}

TEST_F(Curve_Editor, HandlesFollowTheInterpolationOfTheirSegment) {
    curve::add_key_to_array(keys, 0.5, 0.5, false);
    // Every segment starts as Linear, so the clicked key at 0.5 shows no pin.
    for (const auto& k : keys) k->tangents[0].mode = k->tangents[1].mode = curve::Tangent_Mode::Linear;
    click(at(0.5, 0.5));
    frame({});
    EXPECT_EQ(icons("pin"), 0u) << "Linear segments on both sides";
    // keys[0] is the key at 0.25, so its Bezier outgoing segment is the one leading into the
    // selected key at 0.5.
    keys[0]->tangents[0].mode = keys[0]->tangents[1].mode = curve::Tangent_Mode::Bezier;
    frame({});
    frame({});
    EXPECT_EQ(icons("pin"), 1u) << "the segment before the key is now Bezier";
}

TEST_F(Curve_Editor, FlipHorizontallyMirrorsPositionsAndSwapsTangents) {
    curve::clear_keys_array(keys);
    curve::Key* k = curve::add_key_to_array(keys, 0.25, 0.5, false);
    curve::add_key_to_array(keys, 0.6, 0.5, false);
    k->handle_type = curve::Tangent_Handle_Type::Free;
    k->tangents[1] = {curve::Tangent_Mode::Linear, 0.1, 0.2};
    frame({});
    // After the flip, position 0.25 becomes 0.75. The right tangent (0.1, 0.2) becomes the left
    // one with its time negated: (-0.1, 0.2).
    menu(at(0.5, 0.9), "Flip Horizontally");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].get(), k) << "sorted again";
    EXPECT_DOUBLE_EQ(k->position, 0.75);
    EXPECT_DOUBLE_EQ(k->tangents[0].delta_time, -0.1);
    EXPECT_DOUBLE_EQ(k->tangents[0].delta_value, 0.2);
    EXPECT_EQ(k->tangents[0].mode, curve::Tangent_Mode::Linear);
}

TEST_F(Curve_Editor, OnlyTheFramedEditorZoomsAndPans) {
    // Unframed first: ten wheel steps and a middle-button drag must leave the view where it was.
    wheel_steps = {0, 10};
    frame({.mouse_pos = at(0.5, 0.5)});
    frame({.mouse_pos = at(0.5, 0.5)});
    EXPECT_EQ(view.w, EDITOR.w) << "unframed: the wheel does nothing";
    drag({300, 200}, {350, 250}, Mouse_Button::Middle);
    EXPECT_EQ(view.x, EDITOR.x);

    framed = true;
    // At twice the scale the badge (42 by 18, scaled) holds its text in the test font.
    h.ctx()->style.scale = 2;
    frame({.mouse_pos = {300, 200}});
    // Ten steps give a view 600 pixels wide, checked both as a width and through the 150% badge.
    wheel_steps = {0, 10};
    frame({.mouse_pos = {300, 200}});
    frame({.mouse_pos = {300, 200}});
    EXPECT_EQ(view.w, 600);
    EXPECT_TRUE(text("150%")) << "the badge";
    EXPECT_NEAR(300 - view.x, (300 - EDITOR.x) * 1.5, 1) << "the point under the mouse stays";
    // 1200 outward wheel steps in all, far more than needed to reach the smallest zoom.
    for (int i = 0; i < 40; ++i) {
        wheel_steps = {0, -30};
        frame({.mouse_pos = {300, 200}});
    }
    EXPECT_GE(view.w, int32_t(EDITOR.w * 0.05)) << "the zoom never reaches zero";
    EXPECT_GT(view.w, 0);
}

TEST_F(Curve_Editor, TheGeneratorPreviewTakesNoClicks) {
    menu(at(0.5, 0.9), "Curve Generator...");
    tessel_curve_editor::Curve_Generator_State* gen = nullptr;
    {
        h.begin_frame({});
        tessel::push_id_raw(h.ctx(), "##curve");
        gen = tessel_curve_editor::curve_generator_state(h.ctx());
        tessel::pop_id(h.ctx());
        h.end_frame();
    }
    frame({});
    EXPECT_EQ(icons("animation_curve_point"), gen->keys.size()) << "the generated keys are shown";
    // The default resolution of 32, with no jitter and no drops, gives 32 distinct positions.
    EXPECT_EQ(gen->keys.size(), 32u);
    // A click on a real key while the preview shows neither selects it nor adds a key.
    click(at(0.25, 0.5));
    frame({});
    EXPECT_EQ(icons("animation_curve_point"), gen->keys.size());
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_FALSE(icons_selected(keys[0].get()));

    // "Reset" brings every setting back; "Apply" copies and closes.
    gen->settings.gain_2 = 50;
    gen->settings.resolution = 7;
    gen->apply_immediately = true;
    frame({});
    ASSERT_TRUE(text("Reset"));

    click(centre(*text("Reset")));
    EXPECT_EQ(gen->settings.resolution, 32);
    EXPECT_EQ(gen->settings.gain_2, 0);
    EXPECT_FALSE(gen->apply_immediately);
    // A fixed seed makes the preview reproducible. recalculate is called directly because the seed
    // was set outside the widgets.
    gen->settings.seed = 3;
    tessel_curve_editor::recalculate(gen->settings, gen->keys);
    frame({});
    // Apply replaces the two edited keys with the 32 generated ones.
    click(centre(*text("Apply")));
    EXPECT_EQ(keys.size(), 32u);
    frame({});
    EXPECT_EQ(icons("animation_curve_point"), 32u);
    EXPECT_FALSE(text("Apply")) << "closed";
}

}  // namespace
}  // namespace curve_editor_test
