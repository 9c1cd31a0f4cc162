/*
 * Checks the primitive drawing calls and the lookup list against two test windows: a at z 3 and b
 * at z 5. The tests push these windows onto the context's window stack around each draw. Each
 * primitive takes the z index of the window on top when it is drawn. The lookup drops items
 * outside the clip, items covered by a rectangle drawn at a higher z, and items at the tooltip z.
 * TearDown pops any window a test left pushed, keeping the bottom entry, before ending the frame.
 */
#include <gtest/gtest.h>

#include "tessel/draw.h"
#include "tessel/harness/harness.h"
#include "tessel/renderer/draw_list.h"
#include "tessel/style_stack.h"

namespace tessel {
namespace {

using tessel_renderer::Prim_Kind;

class Draw_Test : public ::testing::Test {
protected:
    void SetUp() override {
        h.begin_frame({});
        a.z_index = 3;
        b.z_index = 5;
    }
    void TearDown() override {
        while (ctx->window_stack.size() > 1) ctx->window_stack.pop_back();
        h.end_frame();
    }
    void in_window(Window* w) { ctx->window_stack.push_back(w); }
    void leave_window() { ctx->window_stack.pop_back(); }

    tessel_harness::Harness h;
    Context* ctx = h.ctx();
    Window a, b;
};

TEST_F(Draw_Test, PrimitivesGoToTheirWindowsLayer) {
    const Color red{255, 0, 0, 255};
    in_window(&a);
    draw_rect(ctx, {1, 2, 3, 4}, red);
    draw_rect(ctx, {1, 2, 3, 4}, red);  // same layer, same command
    leave_window();
    in_window(&b);
    draw_rect(ctx, {5, 6, 7, 8}, red);
    leave_window();
    in_window(&a);
    // Returning to a after b adds a z 3 primitive after the z 5 one, so the commands are not yet
    // in order.
    draw_rect(ctx, {9, 9, 9, 9}, red);
    leave_window();

    std::vector<tessel_harness::Decoded_Primitive> prims = tessel_harness::decode_primitives(*h.draw_list());
    ASSERT_EQ(prims.size(), 4u);
    EXPECT_EQ(prims[0].z_index, 3);
    EXPECT_EQ(prims[1].z_index, 3);
    EXPECT_EQ(prims[2].z_index, 5);
    EXPECT_EQ(prims[3].z_index, 3);
    const auto& r = tessel_harness::record_of<tessel_renderer::Rect_Record>(*h.draw_list(), prims[2]);
    EXPECT_EQ(r.position.x, 5);
    EXPECT_EQ(r.size.y, 8);

    std::vector<int32_t> z_order;
    // After sorting, the commands run in non-decreasing z order.
    tessel_renderer::sort_draw_commands(h.draw_list());
    for (const auto& c : h.draw_list()->commands) z_order.push_back(c.z_index);
    EXPECT_TRUE(std::is_sorted(z_order.begin(), z_order.end()));
}

TEST_F(Draw_Test, RoundingAndOutlines) {
    in_window(&a);
    draw_rect_rounded(ctx, {0, 0, 40, 20}, {1, 1, 1, 1}, 5, 15);
    draw_rect_rounded_outline(ctx, {0, 0, 40, 20}, {1, 1, 1, 1}, 0, 15);
    draw_dashed_line(ctx, {0, 0}, {10, 0}, {1, 1, 1, 1}, 4, 2);
    leave_window();
    std::vector<tessel_harness::Decoded_Primitive> prims = tessel_harness::decode_primitives(*h.draw_list());
    ASSERT_EQ(prims.size(), 3u);
    ASSERT_EQ(prims[0].kind, Prim_Kind::Rect_Rounded);
    // 5 / 20 * 2 = 0.5 of half the shorter side, in bytes of 255.
    EXPECT_EQ(tessel_harness::record_of<tessel_renderer::Rect_Rounded_Record>(*h.draw_list(), prims[0]).rounding, 127);
    ASSERT_EQ(prims[1].kind, Prim_Kind::Rect_Rounded_Outline);
    const auto& outline = tessel_harness::record_of<tessel_renderer::Rect_Rounded_Outline_Record>(*h.draw_list(), prims[1]);
    EXPECT_GT(outline.rounding, 0);  // radius 0 still rounds by one pixel
    EXPECT_EQ(outline.thickness, 1.0f);
    EXPECT_EQ(prims[2].kind, Prim_Kind::Dashed_Line);
}

TEST_F(Draw_Test, LookupDropsWhatAHigherRectangleCovers) {
    ctx->lookup.active = true;
    in_window(&a);
    // The z is lowered to 2 so that b's rect, at 5, lies above the icon.
    a.z_index = 2;
    lookup_push_item(ctx, {Lookup_Item_Type::Icon, {10, 10, 16, 16}, 0, "search"});
    leave_window();
    in_window(&b);
    lookup_push_item(ctx, {Lookup_Item_Type::Text, {12, 12, 5, 5}, 0, "kept"});
    // The rect covers both items, but only the icon, which sits at a lower z, is dropped; the text
    // at the rect's own z stays.
    draw_rect(ctx, {0, 0, 100, 100}, {1, 1, 1, 1});
    leave_window();

    ASSERT_EQ(ctx->lookup.items.size(), 2u);
    EXPECT_EQ(ctx->lookup.items[0].str, "kept");
    EXPECT_EQ(ctx->lookup.items[0].zindex, 5);
    // Drawing a rect while the lookup is active adds a Rect item of its own.
    EXPECT_EQ(ctx->lookup.items[1].type, Lookup_Item_Type::Rect);
}

TEST_F(Draw_Test, LookupSkipsHiddenItemsAndTooltips) {
    ctx->lookup.active = true;
    in_window(&a);
    push_clip_rect(ctx, {0, 0, 50, 50}, true, 0);
    // Lies wholly outside the clip rect, so it is dropped.
    lookup_push_item(ctx, {Lookup_Item_Type::Text, {60, 60, 10, 10}, 0, "outside"});
    lookup_push_item(ctx, {Lookup_Item_Type::Text, {40, 40, 20, 20}, 0, "clipped"});
    pop_clip_rect(ctx);
    leave_window();
    Window tooltip;
    tooltip.z_index = TOOLTIP_Z_INDEX;
    in_window(&tooltip);
    // Pushed from a window at TOOLTIP_Z_INDEX, so the lookup skips it.
    lookup_push_item(ctx, {Lookup_Item_Type::Text, {0, 0, 10, 10}, 0, "tooltip"});
    leave_window();

    ASSERT_EQ(ctx->lookup.items.size(), 1u);
    // The partly clipped item is cut to the part inside the clip, 40..50 on each axis.
    EXPECT_EQ(ctx->lookup.items[0].rect, (Rect{40, 40, 10, 10}));

    ctx->lookup.active = false;
    in_window(&a);
    // With the lookup off, drawing adds no item.
    draw_rect(ctx, {0, 0, 10, 10}, {1, 1, 1, 1});
    leave_window();
    EXPECT_EQ(ctx->lookup.items.size(), 1u);
}

}  // namespace
}  // namespace tessel
