/*
 * Checks the layout on a bare Context whose body is 300 × 400 at (10, 20), with horizontal spacing
 * 4 and vertical spacing 6. It covers fill columns, repeating row heights, queued rects, cells
 * that do not advance, the adaptive grid, and a nested layout growing its parent.
 */
#include <gtest/gtest.h>

#include "tessel/context.h"
#include "tessel/layout.h"

namespace tessel {
namespace {

class Layout_Test : public ::testing::Test {
protected:
    void SetUp() override {
        ctx.style = initial_style();
        ctx.style.size(Size_Id::Spacing_X) = 4;
        ctx.style.size(Size_Id::Spacing_Y) = 6;
        push_layout(&ctx, {10, 20, 300, 400}, {0, 0});
    }
    Context ctx;
};

TEST_F(Layout_Test, AFillColumnTakesWhatTheOthersLeave) {
    const Unit widths[] = {Unit::px(100), Unit::fill(), Unit::px(50)};
    const Unit heights[] = {Unit::px(20)};
    layout_row(&ctx, widths, heights, true);
    EXPECT_EQ(layout_next(&ctx), (Rect{10, 20, 100, 20}));
    // The fill column gets 300 - 100 - 50 - 2 × 4 = 142 pixels, starting at 10 + 100 + 4 = 114;
    // the third cell starts at 114 + 142 + 4 = 260.
    EXPECT_EQ(layout_next(&ctx), (Rect{114, 20, 142, 20}));
    EXPECT_EQ(layout_next(&ctx), (Rect{260, 20, 50, 20}));
    EXPECT_EQ(ctx.last_rect, (Rect{260, 20, 50, 20}));
    // The second row starts at the first one's next row.
    EXPECT_EQ(layout_next(&ctx), (Rect{10, 46, 100, 20}));
}

TEST_F(Layout_Test, RowHeightsRepeatAndFillRowsTakeTheRest) {
    const Unit widths[] = {Unit::fill()};
    const Unit heights[] = {Unit::px(20), Unit::px(30)};
    layout_row(&ctx, widths, heights, true);
    int32_t got[4];
    for (int32_t& h : got) h = layout_next(&ctx).h;
    // The two heights repeat in turn, row after row.
    EXPECT_EQ(std::vector<int32_t>(got, got + 4), (std::vector<int32_t>{20, 30, 20, 30}));

    const Unit rest[] = {Unit::fill()};
    layout_row(&ctx, {}, rest, true);
    const Rect cell = layout_next(&ctx);
    // A fill height runs to the body's bottom at 20 + 400.
    EXPECT_EQ(cell.y + cell.h, 20 + 400);  // down to the body's bottom
}

TEST_F(Layout_Test, QueuedCellsComeFirstLastQueuedFirst) {
    const Rect a{1, 2, 3, 4}, b{5, 6, 7, 8};
    queue_rect(&ctx, a);
    queue_rect(&ctx, b);
    // Queued rects come out last-in first-out, before any row cell.
    EXPECT_EQ(layout_next(&ctx), b);
    EXPECT_EQ(layout_next(&ctx), a);
    EXPECT_EQ(layout_next(&ctx).x, 10);  // then the row cells
    for (int i = 0; i < 20; ++i) queue_rect(&ctx, a);
    // Twenty more pushes stop at LAYOUT_CAPACITY; the extra rects are dropped.
    EXPECT_EQ(ctx.layout_stack.back().rect_buf.count, LAYOUT_CAPACITY);
}

TEST_F(Layout_Test, CellsWithoutGrowthDoNotAdvance) {
    const Rect first = layout_next(&ctx, false);
    const Rect second = layout_next(&ctx, false);
    EXPECT_EQ(first.y, second.y);
    // With growth off, repeated cells share a y and next_row stays 0.
    EXPECT_EQ(ctx.layout_stack.back().next_row, 0);
}

TEST_F(Layout_Test, AdaptiveGridSplitsIntoEqualColumns) {
    ctx.style.size(Size_Id::Spacing_X) = 5;
    push_layout(&ctx, {0, 0, 95, 100}, {0, 0});
    EXPECT_EQ(layout_adaptive_grid(&ctx, Unit::px(30), Unit::px(10)), 3);
    // Three columns share 95 - 2 × 5 = 85 pixels as 28, 28 and 29, the remainder going to the
    // last.
    EXPECT_EQ(layout_next(&ctx).w, 28);
    EXPECT_EQ(layout_next(&ctx).w, 28);
    EXPECT_EQ(layout_next(&ctx).w, 29);

    // A minimum width of 0, given directly or as a style size that is 0, counts as 1.
    ctx.style.size(Size_Id::Param_Width2) = 0;
    EXPECT_EQ(layout_adaptive_grid(&ctx, Unit::of(Size_Id::Param_Width2), Unit::px(10)), 95);
    EXPECT_EQ(layout_adaptive_grid(&ctx, Unit::px(0), Unit::px(10)), 95);
    // The grid reports 95 columns while storing only LAYOUT_CAPACITY widths.
    EXPECT_EQ(ctx.layout_stack.back().widths.count, LAYOUT_CAPACITY);
    // A minimum wider than the body gives 0 columns, and the next cell then spans the full 95.
    EXPECT_EQ(layout_adaptive_grid(&ctx, Unit::px(200), Unit::px(10)), 0);
    EXPECT_EQ(layout_next(&ctx).w, 95);
}

TEST_F(Layout_Test, PoppingANestedLayoutGrowsItsParent) {
    push_cell_layout(&ctx, Unit::px(-2), Unit::px(-2));
    // Insets of -2 shrink the parent's next cell at (10, 20) to (12, 22), 296 × 18.
    EXPECT_EQ(ctx.layout_stack.back().body, (Rect{12, 22, 296, 18}));
    const Unit tall[] = {Unit::px(-100)};
    layout_row(&ctx, {}, tall, true);
    layout_next(&ctx);
    pop_layout(&ctx);
    const Layout& parent = ctx.layout_stack.back();
    // The child's cell ends at y 122. The parent's next_row becomes that bottom plus spacing 6,
    // measured from the body top 20: 22 + 100 + 6 - 20 = 108. max[1] keeps the bottom of 122.
    EXPECT_EQ(parent.next_row, 22 + 100 + 6 - 20);
    EXPECT_EQ(parent.max[1], 122);
}

}  // namespace
}  // namespace tessel
