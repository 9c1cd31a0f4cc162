/*
 * Tests the slider's value mapping and its mouse handling. to_normalised and from_normalised
 * convert between a value in [min, max] and a position t in [0, 1] under the curve k, and
 * from_normalised clamps what it returns. The fixture drives one slider over [-1, 1] with k 1
 * through a press at PRESS_AT, held moves and a release, reading the pointer back after each move
 * because the drag warps it. A click that does not move hands the slider to the text editor on the
 * next frame.
 */
#include "tessel/slider.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "tessel/harness/harness.h"
#include "tessel/options.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;
using tessel_harness::Harness;

constexpr std::array<int32_t, 2> PRESS_AT{40, 20};  // in the first layout cell

// With k 1 the map is linear, so 0.5 in [-1, 1] is 0.75; with k 2, 2.5 in [0, 10] is the square
// root of its linear 0.25, giving 0.5, and -0.25 in [-1, 3] lands on 0.125, half of the quarter
// that lies below zero.
TEST(Slider_Scale, NormalisedPositionsAndBack) {
    struct Case {
        double value, min, max, k, t;
    };
    const Case cases[] = {
        {0, -1, 1, 1, 0.5}, {1, -1, 1, 1, 1},   {-1, -1, 1, 1, 0},    {0.5, -1, 1, 1, 0.75},
        {2.5, 0, 10, 2, 0.5}, {10, 0, 10, 2, 1}, {-0.25, -1, 3, 2, 0.125},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(to_normalised(c.value, c.min, c.max, c.k), c.t) << c.value;
        EXPECT_NEAR(from_normalised(c.t, c.min, c.max, c.k), c.value, 1e-12) << c.value;
    }
    // A NaN position gives min, and a position past 1 gives max.
    EXPECT_EQ(from_normalised(NAN, 0, 10, 1), 0);
    EXPECT_EQ(from_normalised(1.5, 0, 10, 1), 10);
}

class Slider : public ::testing::Test {
protected:
    uint32_t frame(const Frame_Input& input) {
        h_.begin_frame(input);
        uint32_t r = slider(h_.ctx(), "##s", &value_, -1, 1, 1, {}, 0);
        h_.end_frame();
        return r;
    }
    // Presses, then moves `steps` times by dx with the button held.
    void drag(int32_t dx, int steps, std::vector<Modifier_Key> modifiers) {
        frame({.mouse_pos = PRESS_AT});
        frame({.mouse_pos = PRESS_AT, .pressed = {Mouse_Button::Left}});
        std::array<int32_t, 2> pos = PRESS_AT;
        for (int i = 0; i < steps; ++i) {
            pos[0] += dx;
            frame({.mouse_pos = pos, .down = {Mouse_Button::Left}, .modifiers = modifiers});
            // With the pointer lock, the position read back is the warped one, so the next move
            // starts from there and each step still measures 50 pixels.
            pos = h_.ctx()->io.mouse_pos;  // where the pointer lock left it
        }
        frame({.mouse_pos = pos, .released = {Mouse_Button::Left}});
    }

    Harness h_;
    double value_ = 0;
};

// Three moves of 50 pixels cover half the 2-wide range, so 300 pixels span it all; with Shift the
// same 150 pixels move the value only 0.1.
TEST_F(Slider, AFullDragIsThreeHundredPixelsOrTenTimesThatWithShift) {
    drag(50, 3, {});
    EXPECT_NEAR(value_, 1.0, 1e-12);
    value_ = 0;
    drag(50, 3, {Modifier_Key::Shift});
    EXPECT_NEAR(value_, 0.1, 1e-12);
}

// The warp callback counts calls and returns its accept flag; with the warp refused the pointer
// keeps moving and the value still follows the 50-pixel deltas, so -1 rises by half the range to
// 0.
TEST_F(Slider, ThePointerLockWarpsBackAndARefusedWarpGoesOnFromTheDeltas) {
    struct Warp {
        bool accept;
        int calls = 0;
    } warp{true};
    Io& io = h_.ctx()->io;
    io.udata = &warp;
    io.set_mouse_pos = [](void* u, std::array<int32_t, 2>) {
        auto* w = static_cast<Warp*>(u);
        w->calls += 1;
        return w->accept;
    };
    drag(50, 3, {});
    EXPECT_NEAR(value_, 1.0, 1e-12);
    EXPECT_EQ(warp.calls, 3);
    warp.accept = false;
    value_ = -1;
    drag(50, 3, {});
    EXPECT_NEAR(value_, 0.0, 1e-12);
}

// Press and release in one frame with no move mark a pending number edit on the active id, and the
// next frame opens a text edit holding the value formatted by float_converter.
TEST_F(Slider, AClickWithoutMovementOpensTyping) {
    value_ = 0.25;
    frame({.mouse_pos = PRESS_AT});
    frame({.mouse_pos = PRESS_AT, .pressed = {Mouse_Button::Left}, .released = {Mouse_Button::Left}});
    EXPECT_EQ(h_.ctx()->text_edit_state.pending_number_edit, h_.ctx()->active_id);
    frame({.mouse_pos = PRESS_AT});
    EXPECT_NE(h_.ctx()->text_edit_state.id, 0u);
    EXPECT_EQ(h_.ctx()->text_edit_state.text, std::string(string_conversion::float_converter.format(nullptr, 0.25)));
}

}  // namespace
}  // namespace tessel
