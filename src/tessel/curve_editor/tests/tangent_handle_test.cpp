/*
 * Tests tangent_handle on a single key drawn at KEY, with SCALE giving the pixels per unit of time
 * and value. frame() runs one harness frame for one side's handle, optionally inside a pushed clip
 * rectangle, and drag() finds that handle on screen from its tangent and moves it over several
 * frames. The tests check that a handle cannot cross the key, how grabbing changes an automatic
 * handle type, and that a clipped-out key draws nothing and takes no input.
 */
#include <gtest/gtest.h>

#include "tessel/curve_editor/tangent_handle.h"
#include "tessel/harness/harness.h"
#include "tessel/style_stack.h"

namespace {

using curve::Tangent_Handle_Type;
using tessel::Mouse_Button;

constexpr tessel::Rect KEY{200, 200, 16, 16};
constexpr std::array<double, 2> SCALE{400, 200};

class Tangent_Handle : public ::testing::Test {
protected:
    // One frame with the handle of `side`; `clip` pushes a clip rectangle first.
    void frame(tessel_harness::Frame_Input input, bool side, std::optional<tessel::Rect> clip = std::nullopt) {
        h.begin_frame(input);
        h.ctx()->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        if (clip) tessel::push_clip_rect(h.ctx(), *clip, true, 0);
        tessel_curve_editor::tangent_handle(h.ctx(), &key, KEY, SCALE, side, clip.has_value());
        if (clip) tessel::pop_clip_rect(h.ctx());
        h.end_frame();
    }
    // Grabs the handle's centre and moves it by (dx, dy) pixels.
    void drag(bool side, int32_t dx, int32_t dy) {
        // The handle sits at the key's corner plus the tangent in pixels, with value pointing up,
        // plus 8 to reach the 16-pixel key's centre: the right tangent (0.1, −0.05) is at (248,
        // 218).
        const curve::Tangent& t = key.tangents[side ? 1 : 0];
        const std::array<int32_t, 2> at{KEY.x + int32_t(t.delta_time * SCALE[0]) + 8,
                                        KEY.y + int32_t(-t.delta_value * SCALE[1]) + 8};
        frame({.mouse_pos = at}, side);
        frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}}, side);
        frame({.mouse_pos = {at[0] + dx / 2, at[1] + dy / 2}, .down = {Mouse_Button::Left}}, side);
        frame({.mouse_pos = {at[0] + dx, at[1] + dy}, .down = {Mouse_Button::Left}}, side);
        frame({.mouse_pos = {at[0] + dx, at[1] + dy}, .released = {Mouse_Button::Left}}, side);
    }

    tessel_harness::Harness h;
    // Handles start mirrored, 40 pixels left and right of the key and 10 pixels off its row.
    curve::Key key{.tangents = {curve::Tangent{curve::Tangent_Mode::Bezier, -0.1, 0.05},
                                curve::Tangent{curve::Tangent_Mode::Bezier, 0.1, -0.05}}};
};

TEST_F(Tangent_Handle, HandlesStayOnTheirSide) {
    key.handle_type = Tangent_Handle_Type::Free;
    // Dragging 120 pixels left would take the right handle from 0.1 to −0.2; it stops at 0
    // instead, as the left one does going right.
    drag(true, -120, 0);
    EXPECT_EQ(key.tangents[1].delta_time, 0) << "the right handle stops on the key's column";
    drag(false, 200, 0);
    EXPECT_EQ(key.tangents[0].delta_time, 0);
}

TEST_F(Tangent_Handle, GrabbingAnAutomaticHandleFixesItsType) {
    struct Case {
        Tangent_Handle_Type before, after;
        bool mirrored;
    };
    const Case cases[] = {
        {Tangent_Handle_Type::Aligned, Tangent_Handle_Type::Aligned, true},
        {Tangent_Handle_Type::Free, Tangent_Handle_Type::Free, false},
        {Tangent_Handle_Type::Auto_Clamped, Tangent_Handle_Type::Aligned, true},
        {Tangent_Handle_Type::Auto_Vectored, Tangent_Handle_Type::Free, false},
    };
    // Moving 40 right and 20 up adds 0.1 to both delta_time and delta_value: 0.1 → 0.2 and −0.05 →
    // 0.05. Aligned results mirror the left handle to (−0.2, −0.05); Free ones leave it where it
    // was.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.before));
        key.handle_type = c.before;
        key.tangents[0] = {curve::Tangent_Mode::Bezier, -0.1, 0.05};
        key.tangents[1] = {curve::Tangent_Mode::Bezier, 0.1, -0.05};
        drag(true, 40, -20);
        EXPECT_EQ(key.handle_type, c.after);
        EXPECT_DOUBLE_EQ(key.tangents[1].delta_time, 0.2);
        EXPECT_DOUBLE_EQ(key.tangents[1].delta_value, 0.05);
        if (c.mirrored) {
            EXPECT_DOUBLE_EQ(key.tangents[0].delta_time, -0.2);
            EXPECT_DOUBLE_EQ(key.tangents[0].delta_value, -0.05);
        } else {
            EXPECT_DOUBLE_EQ(key.tangents[0].delta_time, -0.1);
            EXPECT_DOUBLE_EQ(key.tangents[0].delta_value, 0.05);
        }
    }
}

TEST_F(Tangent_Handle, AKeyOutsideTheClipDrawsNothingAndTakesNoInput) {
    // The clip lies away from KEY, so the whole key is outside it.
    const tessel::Rect away{400, 400, 100, 100};
    // The right handle's centre, as drag() would compute it.
    const std::array<int32_t, 2> handle{KEY.x + 40 + 8, KEY.y + 10 + 8};
    frame({.mouse_pos = handle}, true, away);
    const int64_t counter = h.ctx()->widget_counter;
    EXPECT_TRUE(tessel_harness::decode_primitives(*h.draw_list()).empty());
    frame({.mouse_pos = handle, .pressed = {Mouse_Button::Left}}, true, away);
    EXPECT_EQ(h.ctx()->active_id, 0u);
    EXPECT_EQ(h.ctx()->widget_counter, counter);
    frame({.mouse_pos = handle, .released = {Mouse_Button::Left}}, true, away);

    // Inside the clip the same handle is drawn and grabbed.
    frame({.mouse_pos = handle}, true, tessel::Rect{0, 0, 800, 600});
    EXPECT_FALSE(tessel_harness::decode_primitives(*h.draw_list()).empty());
    frame({.mouse_pos = handle, .pressed = {Mouse_Button::Left}}, true, tessel::Rect{0, 0, 800, 600});
    EXPECT_NE(h.ctx()->active_id, 0u);
}

}  // namespace
