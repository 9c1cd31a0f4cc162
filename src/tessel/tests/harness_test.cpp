/*
 * Checks the harness itself: every font slot holds one font advancing 10 px per character (30 px
 * for "abc"), and the clock moves only by each frame's dt.
 */
#include <gtest/gtest.h>

#include "tessel/harness/harness.h"
#include "tessel/renderer/font.h"

namespace tessel_harness {
namespace {

TEST(Harness, EveryFontSlotHoldsTheFixedAdvanceFont) {
    Harness h;
    ASSERT_TRUE(h.font_loaded());
    for (tessel_renderer::Font* font : h.ctx()->style.fonts) ASSERT_EQ(font, h.ctx()->style.fonts[0]);
    EXPECT_FLOAT_EQ(tessel_renderer::measure_text(h.ctx()->style.fonts[0], "abc"), 30.0f);
}

TEST(Harness, TheClockMovesOnlyWithTheFrames) {
    Harness h;
    const double start = h.now();
    h.begin_frame({.dt = 0.5});
    EXPECT_DOUBLE_EQ(h.ctx()->current_time, start + 0.5);
    EXPECT_EQ(h.ctx()->current_frame, 1);
    h.end_frame();
    // end_frame leaves the window, layout and clip stacks empty.
    EXPECT_TRUE(h.ctx()->window_stack.empty() && h.ctx()->layout_stack.empty() && h.ctx()->clip_stack.empty());
}

}  // namespace
}  // namespace tessel_harness
