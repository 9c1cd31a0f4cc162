#include "tessel/range_field.h"

#include <gtest/gtest.h>

#include <array>

#include "tessel/harness/harness.h"
#include "tessel/layout.h"
#include "tessel/renderer/draw_list.h"
#include "text_frames.h"

namespace tessel {
namespace {

using tessel_harness::Text_Step;

class Range_Field : public ::testing::Test {
protected:
    uint32_t frame(const Text_Step& step, bool drag_protection = false) {
        return tessel_harness::run_text_frame(h_, step, [&] {
            h_.ctx()->io.mouse_drag_protection = drag_protection;
            return range_field(h_.ctx(), "##r", &value_, 0, 1, 1, {}, 0);
        });
    }
    // The field spans the first layout cell; its halves split it.
    Rect cell() {
        h_.begin_frame({});
        Rect r = layout_next(h_.ctx());
        h_.end_frame();
        return r;
    }

    tessel_harness::Harness h_;
    std::array<double, 2> value_{0.2, 0.5};
};

TEST_F(Range_Field, TypingAMinimumAboveTheMaximumRaisesTheMaximum) {
    Rect r = cell();
    const std::array<int32_t, 2> left_half{r.x + r.w / 4, r.y + r.h / 2};
    frame({.input = {.mouse_pos = left_half}});
    frame({.input = {.mouse_pos = left_half, .pressed = {Mouse_Button::Left}, .released = {Mouse_Button::Left}}},
          true);
    frame({.input = {.mouse_pos = left_half}});
    frame({.input = {.mouse_pos = left_half}, .typed = U"0.8"});
    frame({.input = {.mouse_pos = left_half, .keys_pressed = {Key::Return}}});
    EXPECT_DOUBLE_EQ(value_[0], 0.8);
    EXPECT_DOUBLE_EQ(value_[1], 0.8);
}

TEST_F(Range_Field, TheBarDragsAsAWholeAndStopsAtTheEnd) {
    Rect r = cell();
    std::array<int32_t, 2> pos{r.x + r.w * 3 / 8, r.y + r.h / 2};  // over the bar, away from the handles
    frame({.input = {.mouse_pos = pos}});
    frame({.input = {.mouse_pos = pos, .pressed = {Mouse_Button::Left}}});
    for (int i = 0; i < 4; ++i) {
        pos[0] += 60;  // 0.2 of the scale each
        frame({.input = {.mouse_pos = pos, .down = {Mouse_Button::Left}}});
    }
    EXPECT_NEAR(value_[0], 0.7, 1e-12);
    EXPECT_NEAR(value_[1], 1.0, 1e-12);
}

// Glyphs drawn in the last frame in the given colour.
int glyphs_in(tessel_harness::Harness& h, Color_Id id) {
    const Color c = h.ctx()->style.color(id);
    int n = 0;
    for (const tessel_harness::Decoded_Primitive& p : tessel_harness::decode_primitives(*h.draw_list())) {
        if (p.kind != tessel_renderer::Prim_Kind::Rect_Textured) continue;
        const auto& r = tessel_harness::record_of<tessel_renderer::Rect_Textured_Record>(*h.draw_list(), p);
        n += r.color.r == c.r && r.color.g == c.g && r.color.b == c.b && r.color.a == c.a;
    }
    return n;
}

TEST_F(Range_Field, DraggingAHandleShowsTheRangeWidth) {
    ASSERT_TRUE(h_.font_loaded());
    Rect r = cell();
    const int32_t bar_right = r.x + (r.w + 1) / 2;
    std::array<int32_t, 2> on_handle{bar_right + 6, r.y + r.h + 3};  // the right handle hangs below the bar's end
    frame({.input = {.mouse_pos = on_handle}});
    EXPECT_EQ(glyphs_in(h_, Color_Id::Text_Dim), 0) << "no unit, no tooltip";
    frame({.input = {.mouse_pos = on_handle, .pressed = {Mouse_Button::Left}}});
    frame({.input = {.mouse_pos = on_handle, .down = {Mouse_Button::Left}}});
    frame({.input = {.mouse_pos = on_handle, .down = {Mouse_Button::Left}}});
    EXPECT_GE(glyphs_in(h_, Color_Id::Text_Dim), 6) << "\"Range: \" over the bar";
    frame({.input = {.mouse_pos = on_handle, .released = {Mouse_Button::Left}}});
    frame({.input = {.mouse_pos = on_handle}});
    EXPECT_EQ(glyphs_in(h_, Color_Id::Text_Dim), 0);
}

}  // namespace
}  // namespace tessel
