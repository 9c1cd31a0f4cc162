/*
 * Drives a two-value range field through scripted harness frames and checks both the values it
 * writes into `value_` and the dimmed label glyphs it draws. Each test first asks `cell` for the
 * rect the layout gives the field. It then aims the mouse at parts of that rect and replays hover,
 * press, drag, typing and key frames through `frame`. `value_` persists across every frame of a
 * test. `width_` chooses between the layout's own cell and an explicitly queued rect.
 */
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
    // Runs one harness frame that draws the field bound to `value_`, after setting the context's
    // drag-protection flag from the argument. When `width_` is positive, it first queues a rect at
    // (10, 10), `width_` wide and 24 high, for the field to take.
    uint32_t frame(const Text_Step& step, bool drag_protection = false) {
        return tessel_harness::run_text_frame(h_, step, [&] {
            h_.ctx()->io.mouse_drag_protection = drag_protection;
            if (width_ > 0) queue_rect(h_.ctx(), {10, 10, width_, 24});
            return range_field(h_.ctx(), "##r", &value_, 0, 1, 1, {}, 0);
        });
    }
    // The field spans the first layout cell; its halves split it.
    Rect cell() {
        // An otherwise empty frame, used only to read the first layout rect; the tests aim at this
        // rect in later frames.
        h_.begin_frame({});
        Rect r = layout_next(h_.ctx());
        h_.end_frame();
        return r;
    }

    tessel_harness::Harness h_;
    std::array<double, 2> value_{0.2, 0.5};
    int32_t width_ = 0;  // of the field queued as its cell; 0: the layout's first cell
};

TEST_F(Range_Field, TypingAMinimumAboveTheMaximumRaisesTheMaximum) {
    Rect r = cell();
    // A quarter of the way across, so the point lies in the half holding the minimum.
    const std::array<int32_t, 2> left_half{r.x + r.w / 4, r.y + r.h / 2};
    frame({.input = {.mouse_pos = left_half}});
    // The click runs with drag protection on; after one more hover frame, the typed text goes to
    // the minimum rather than moving it.
    frame({.input = {.mouse_pos = left_half, .pressed = {Mouse_Button::Left}, .released = {Mouse_Button::Left}}},
          true);
    frame({.input = {.mouse_pos = left_half}});
    frame({.input = {.mouse_pos = left_half}, .typed = U"0.8"});
    // Return commits 0.8 as the minimum; because it exceeds the maximum 0.5, the maximum is raised
    // to 0.8 as well.
    frame({.input = {.mouse_pos = left_half, .keys_pressed = {Key::Return}}});
    EXPECT_DOUBLE_EQ(value_[0], 0.8);
    EXPECT_DOUBLE_EQ(value_[1], 0.8);
}

TEST_F(Range_Field, TheBarDragsAsAWholeAndStopsAtTheEnd) {
    Rect r = cell();
    // In the fixture's cell this offset lies between the 0.2 and 0.5 marks, on the filled part.
    std::array<int32_t, 2> pos{r.x + r.w * 3 / 8, r.y + r.h / 2};  // over the bar, away from the handles
    frame({.input = {.mouse_pos = pos}});
    frame({.input = {.mouse_pos = pos, .pressed = {Mouse_Button::Left}}});
    for (int i = 0; i < 4; ++i) {
        pos[0] += 60;  // 0.2 of the scale each
        frame({.input = {.mouse_pos = pos, .down = {Mouse_Button::Left}}});
    }
    // Four steps of 0.2 would carry 0.2..0.5 to 1.0..1.3; the drag stops with the maximum at 1.0
    // and the width 0.3 kept, so the minimum is 0.7.
    EXPECT_NEAR(value_[0], 0.7, 1e-12);
    EXPECT_NEAR(value_[1], 1.0, 1e-12);
}

// Glyphs drawn in the last frame in the style colour.
int glyphs_in(tessel_harness::Harness& h, Color_Id id) {
    // Compares the glyphs in the last frame's draw list against the style's colour for `id`.
    return tessel_harness::count_glyphs(*h.draw_list(), h.ctx()->style.color(id));
}

TEST_F(Range_Field, DraggingAHandleShowsTheRangeWidth) {
    ASSERT_TRUE(h_.font_loaded());
    Rect r = cell();
    // The filled part ends at 0.5, the middle of the cell, rounded up for an odd width.
    const int32_t bar_right = r.x + (r.w + 1) / 2;
    std::array<int32_t, 2> on_handle{bar_right + 6, r.y + r.h + 3};  // the right handle hangs below the bar's end
    frame({.input = {.mouse_pos = on_handle}});
    const int labels = glyphs_in(h_, Color_Id::Text_Dim);
    EXPECT_EQ(labels, 8) << "\" min\" and \"max \": no unit, no tooltip";
    frame({.input = {.mouse_pos = on_handle, .pressed = {Mouse_Button::Left}}});
    frame({.input = {.mouse_pos = on_handle, .down = {Mouse_Button::Left}}});
    frame({.input = {.mouse_pos = on_handle, .down = {Mouse_Button::Left}}});
    // Only while the handle is held does the readout add dimmed glyphs above the two end labels.
    EXPECT_GE(glyphs_in(h_, Color_Id::Text_Dim), labels + 6) << "\"Range: \" over the bar";
    frame({.input = {.mouse_pos = on_handle, .released = {Mouse_Button::Left}}});
    frame({.input = {.mouse_pos = on_handle}});
    // After the release and one idle frame, only the end labels remain.
    EXPECT_EQ(glyphs_in(h_, Color_Id::Text_Dim), labels);
}

TEST_F(Range_Field, AWideFieldNamesItsEndsInBarAndInTextMode) {
    ASSERT_TRUE(h_.font_loaded());
    struct Case {
        int32_t width;
        int labels;  // dimmed glyphs (spaces too): " min" and "max " need 200 px
    } cases[] = {{400, 8}, {200, 8}, {199, 0}};
    for (const Case& c : cases) {
        width_ = c.width;
        // A quarter into the queued rect that starts at x 10, and y 22 inside its 24-pixel height
        // starting at 10.
        const std::array<int32_t, 2> left_half{10 + c.width / 4, 22};
        frame({.input = {.mouse_pos = left_half}});
        EXPECT_EQ(glyphs_in(h_, Color_Id::Text_Dim), c.labels) << "bar " << c.width;
        frame({.input = {.mouse_pos = left_half, .pressed = {Mouse_Button::Left}, .released = {Mouse_Button::Left}}},
              true);
        frame({.input = {.mouse_pos = left_half}});
        frame({.input = {.mouse_pos = left_half}});
        ASSERT_NE(h_.ctx()->text_edit_state.id, 0u) << "the min field is typed into";
        EXPECT_EQ(glyphs_in(h_, Color_Id::Text_Dim), c.labels) << "text " << c.width;
        // Escape leaves text mode; a click and an idle frame at (700, 500), away from the field,
        // close each case before the next width.
        frame({.input = {.mouse_pos = left_half, .keys_pressed = {Key::Escape}}});
        frame({.input = {.mouse_pos = {700, 500}, .pressed = {Mouse_Button::Left}, .released = {Mouse_Button::Left}}});
        frame({.input = {.mouse_pos = {700, 500}}});
    }
}

}  // namespace
}  // namespace tessel
