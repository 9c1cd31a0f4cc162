/*
 * Checks that layout_cut takes a strip plus its gap off the left or right of the current layout
 * body. The strips are queued so that layout_next hands out the most recent cut first.
 */
#include <gtest/gtest.h>

#include "tessel/harness/harness.h"
#include "tessel/layout.h"

namespace tessel {
namespace {

// The harness layout's body is the whole 800 x 600 window.
TEST(Layout_Cut, ColumnsComeOffBothEndsAndAreHandedOutLastFirst) {
    tessel_harness::Harness h;
    h.begin_frame({});
    Context* ctx = h.ctx();
    const Layout& layout = ctx->layout_stack.back();

    layout_cut(ctx, CUT_LEFT, Unit::px(30), Unit::px(4));
    layout_cut(ctx, CUT_LEFT, Unit::px(30), Unit::px(4));
    // Two 30-pixel cuts with a gap of 4 move the body's left edge 0 → 34 → 68.
    EXPECT_EQ(layout.body, (Rect{68, 0, 800 - 68, 600}));
    EXPECT_EQ(layout_next(ctx), (Rect{34, 0, 30, 600}));
    EXPECT_EQ(layout_next(ctx), (Rect{0, 0, 30, 600}));

    layout_cut(ctx, CUT_LEFT, Unit::px(20), Unit::px(0));
    layout_cut(ctx, CUT_RIGHT, Unit::px(30), Unit::px(4));
    // The left edge moves by 20 to 88, and the right cut takes 30 + 4 off the width.
    EXPECT_EQ(layout.body, (Rect{88, 0, 800 - 88 - 34, 600}));
    // The right strip sits at 800 - 30, with its gap on the body's side.
    EXPECT_EQ(layout_next(ctx), (Rect{770, 0, 30, 600}));  // flush with the right edge
    EXPECT_EQ(layout_next(ctx), (Rect{68, 0, 20, 600}));
    h.end_frame();
}

}  // namespace
}  // namespace tessel
