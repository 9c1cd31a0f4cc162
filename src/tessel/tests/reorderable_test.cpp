/*
 * Checks a three-row reorderable list: dragging a row reports a `Reorder_Move` on release,
 * `move_element` applies it to `order`, and an accent-coloured marker appears only where a drop
 * would change the order. The fixture's `frame` lays out one item per element of `order` inside a
 * fixed 800 by 100 rect and then asks for the move. It then scans the draw list for rects in the
 * accent colour to record whether the marker was drawn and at what y. `drag` chains press,
 * held-move and release frames. A separate test calls `apply_move` directly.
 */
#include "tessel/reorderable.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tessel/harness/harness.h"
#include "tessel/layout.h"
#include "tessel/renderer/draw_list.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;
using tessel_harness::Harness;

// Three rows of the harness layout: 22 high, 8 apart, at y 0, 30 and 60; the virtual row
// below them starts at 90.
constexpr int32_t ROW_0 = 11, ROW_1 = 41, ROW_2 = 71;

class Reorderable : public ::testing::Test {
protected:
    // One frame of the list; the move it reports, applied to `order`.
    Reorder_Move frame(const Frame_Input& input) {
        h.begin_frame(input);
        Context* ctx = h.ctx();
        // Every frame starts the list from the same 800 by 100 rect at the origin.
        ctx->last_rect = {0, 0, 800, 100};
        begin_reorderable(ctx, "#test_reorderable");
        for (size_t i = 0; i < order.size(); ++i) {
            layout_next(ctx);
            reorderable_item(ctx);
        }
        // Asked once per frame, after every item is laid out; a reported move is applied to
        // `order` in place.
        const Reorder_Move move = reorderable::move_element(ctx, &order);
        // Reset each frame so the flag and y describe this frame's draw list alone.
        marker_drawn = false;
        const Color accent = ctx->style.color(Color_Id::Accent);
        for (const tessel_harness::Decoded_Primitive& p : tessel_harness::decode_primitives(*h.draw_list())) {
            if (p.kind != tessel_renderer::Prim_Kind::Rect) continue;
            const auto& r = tessel_harness::record_of<tessel_renderer::Rect_Record>(*h.draw_list(), p);
            // Alpha is left out of the comparison; if several rects match, the last one sets
            // `marker_y`.
            if (r.color.r == accent.r && r.color.g == accent.g && r.color.b == accent.b) {
                marker_drawn = true;
                marker_y = int32_t(r.position.y);
            }
        }
        h.end_frame();
        return move;
    }
    // Press on row y = from, drag to y = to, release there.
    Reorder_Move drag(int32_t from, std::array<int32_t, 2> to) {
        frame({.mouse_pos = {100, from}, .pressed = {Mouse_Button::Left}});
        frame({.mouse_pos = to, .down = {Mouse_Button::Left}});
        return frame({.mouse_pos = to, .released = {Mouse_Button::Left}});
    }

    Harness h;
    std::vector<int> order{0, 1, 2};
    bool marker_drawn = false;
    int32_t marker_y = 0;
};

TEST_F(Reorderable, DropsReportTheirMoveOnRelease) {
    const struct {
        const char* what;
        int32_t from;
        std::array<int32_t, 2> to;
        Reorder_Move move;
        std::vector<int> order;
    } cases[] = {
        {"press and release in place", ROW_1, {100, ROW_1}, {}, {0, 1, 2}},
        {"onto the upper half of the next row", ROW_1, {100, ROW_2 - 5}, {}, {0, 1, 2}},
        {"row 0 below the last row", ROW_0, {100, 200}, {true, 0, 3}, {1, 2, 0}},
        {"row 2 above row 0", ROW_2, {100, 2}, {true, 2, 0}, {2, 0, 1}},
        {"released outside the window", ROW_0, {-50, 5000}, {true, 0, 3}, {1, 2, 0}},
    };
    // `order` is reset per case because each reported move permutes it, and later cases expect the
    // original order.
    for (const auto& c : cases) {
        order = {0, 1, 2};
        const Reorder_Move move = drag(c.from, c.to);
        EXPECT_EQ(move.moved, c.move.moved) << c.what;
        EXPECT_EQ(move.from, c.move.from) << c.what;
        EXPECT_EQ(move.to, c.move.to) << c.what;
        EXPECT_EQ(order, c.order) << c.what;
        // The drag is over: a later frame reports nothing.
        EXPECT_FALSE(frame({.mouse_pos = c.to}).moved) << c.what;
    }
}

TEST_F(Reorderable, TheMarkerShowsOnlyWhereADropWouldMoveTheRow) {
    frame({.mouse_pos = {100, ROW_1}, .pressed = {Mouse_Button::Left}});
    EXPECT_FALSE(marker_drawn);  // onto itself
    frame({.mouse_pos = {100, ROW_1 + 5}, .down = {Mouse_Button::Left}});
    EXPECT_FALSE(marker_drawn);  // lower half of row 1: before row 2, where it is
    frame({.mouse_pos = {100, ROW_2 - 5}, .down = {Mouse_Button::Left}});
    EXPECT_FALSE(marker_drawn);
    frame({.mouse_pos = {100, ROW_2 + 5}, .down = {Mouse_Button::Left}});
    ASSERT_TRUE(marker_drawn);  // lower half of row 2: into the gap above the end
    // The 2-high marker is centred in the 8-pixel gap above y 90: 90 - 4 - 1 = 85.
    EXPECT_EQ(marker_y, 90 - 8 / 2 - 2 / 2);
    frame({.mouse_pos = {100, ROW_0 - 5}, .down = {Mouse_Button::Left}});
    ASSERT_TRUE(marker_drawn);
    // The same rule above row 0 gives 0 - 4 - 1 = -5, above the list's top.
    EXPECT_EQ(marker_y, 0 - 8 / 2 - 2 / 2);
    // Releasing in that slot moves row 1 to index 0.
    EXPECT_EQ(frame({.mouse_pos = {100, ROW_0 - 5}, .released = {Mouse_Button::Left}}).to, 0);
}

// `to` names the slot before the move: from 0 to 2 lands the element at index 1, since removing it
// first shifts the later rows up, and `to` 3 is the end.
TEST(Reorderable_Move, ApplyingAMoveKeepsEveryElement) {
    const struct {
        int64_t from, to;
        std::vector<int> order;
    } cases[] = {{0, 3, {1, 2, 0}}, {2, 0, {2, 0, 1}}, {0, 2, {1, 0, 2}}, {2, 1, {0, 2, 1}}};
    for (const auto& c : cases) {
        std::vector<int> order{0, 1, 2};
        reorderable::apply_move(&order, c.from, c.to);
        EXPECT_EQ(order, c.order) << c.from << " -> " << c.to;
    }
}

}  // namespace
}  // namespace tessel
