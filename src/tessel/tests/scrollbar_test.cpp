/*
 * Tests the panel scrollbar and the range handles. It covers eased scrolling toward
 * `scroll_target`, the reset when no bar can show, the thumb rects from `scrollbar_rects`, thumb
 * dragging, which nested panel takes the wheel, and `range_handle` editing a pair of values over a
 * bar. Most tests run `scrollbar` or `range_handle` between `begin_frame` and `end_frame` of their
 * own harness. So between frames, state lives only in the test's `Panel` or value pair and in the
 * context's active id. The wheel test runs the nested layout in three frames: content sizes first,
 * then visible bars, then the wheel.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;
using tessel_harness::Harness;

// Top-left corner of the body in every scrollbar call here.
constexpr std::array<int32_t, 2> BODY_POS{100, 100};

TEST(Scrollbar_Test, ScrollEasesByThirtyPercentAndLandsExactly) {
    Harness h;
    Context* ctx = h.ctx();
    Panel panel;
    panel.scroll_target[1] = 500;
    std::vector<int32_t> seen;
    // Sixteen frames easing a panel at 0 toward a target of 500.
    for (int frame = 0; frame < 16; ++frame) {
        h.begin_frame({});
        scrollbar(ctx, &panel, BODY_POS, {200, 200}, {200, 1000}, false, 1, 0);
        h.end_frame();
        seen.push_back(panel.scroll[1]);
    }
    // Each frame adds 30% of the remaining distance, truncated: 0 → 150 → 255 → 328 (255 + 73.5).
    // At 494 the step would be 0.3 × 6 = 1.8, and the scroll lands on 500 instead.
    const std::vector<int32_t> expected{150, 255, 328, 379, 415, 440, 458, 470, 479,
                                        485, 489, 492, 494, 500, 500, 500};
    EXPECT_EQ(seen, expected);
}

TEST(Scrollbar_Test, ContentThatFitsOrAShortBodyResetsTheAxis) {
    const struct {
        std::array<int32_t, 2> body, content;
    } cases[] = {{{200, 200}, {200, 150}}, {{200, 33}, {200, 1000}}};  // 33 < 2 × 17
    // Both cases start scrolled to 40; when the bar cannot show, nothing is drawn and both the
    // scroll and its target drop to 0.
    for (const auto& c : cases) {
        Harness h;
        Panel panel;
        panel.scroll[1] = panel.scroll_target[1] = 40;
        h.begin_frame({});
        scrollbar(h.ctx(), &panel, BODY_POS, c.body, c.content, false, 1, 0);
        EXPECT_TRUE(tessel_harness::decode_primitives(*h.draw_list()).empty());
        h.end_frame();
        EXPECT_EQ(panel.scroll[1], 0);
        EXPECT_EQ(panel.scroll_target[1], 0);
    }
}

TEST(Scrollbar_Test, ThumbIsNeverShorterThanSixtyOrTheTrackRoom) {
    Harness h;
    Context* ctx = h.ctx();
    const int32_t s = ctx->style.size(Size_Id::Scrollbar_Size);
    const struct {
        int32_t length, content, thumb;
    } cases[] = {
        {200, 1000000, 60},     // huge content: the minimum
        {2 * s + 10, 100000, 10},  // little room: what is left beside the buttons
        {200, 400, (200 - 2 * 16) * 200 / 400},  // proportional
    };
    // Case two leaves exactly 10 px of track beside the two buttons, and the thumb takes all of
    // it. In case three the thumb is the 168-px track scaled by body over content: 168 × 200 / 400
    // = 84.
    for (const auto& c : cases) {
        Panel panel;
        const Scrollbar_Rects r =
            scrollbar_rects(ctx, &panel, c.content - c.length, BODY_POS, {200, c.length}, {200, c.content}, true, 0);
        EXPECT_EQ(r.thumb.h, c.thumb) << c.length << " / " << c.content;
        EXPECT_EQ(r.thumb.y, BODY_POS[1] + s - 1);  // below the first button
    }
    Panel panel;
    const Scrollbar_Rects compact =
        scrollbar_rects(ctx, &panel, 999800, BODY_POS, {200, 200}, {200, 1000000}, true, Compact_Scrollbars);
    // With `Compact_Scrollbars` the minimum grows by 10 and no strip rect is produced.
    EXPECT_EQ(compact.thumb.h, 60 + 10);
    EXPECT_EQ(compact.strip, Rect{});
}

TEST(Scrollbar_Test, DraggingTheThumbOfABodyTwoBarsLongChangesNothing) {
    Harness h;
    Context* ctx = h.ctx();
    const int32_t s = ctx->style.size(Size_Id::Scrollbar_Size);
    Panel panel;
    const std::array<int32_t, 2> body{200, 2 * s}, content{200, 1000};
    // Such a thumb has no length to press: hold it as if it had been.
    const uint64_t thumb_id = hash_u64(hash_label(FNV_OFFSET_BASIS, "#vertical_scroll"), 1);
    // A press frame without the scrollbar; the held frames then sit 20 and 40 pixels below this
    // point.
    h.begin_frame({.mouse_pos = {310, 110}, .pressed = {Mouse_Button::Left}});
    h.end_frame();
    for (int32_t dy : {20, 40}) {
        ctx->active_id = thumb_id;
        h.begin_frame({.mouse_pos = {310, 110 + dy}, .down = {Mouse_Button::Left}});
        scrollbar(ctx, &panel, BODY_POS, body, content, false, 1, 0);
        h.end_frame();
        // A body of two button lengths leaves the track 0 pixels long, and neither value moves off
        // 0.
        EXPECT_EQ(panel.scroll_target[1], 0);
        EXPECT_EQ(panel.scroll[1], 0);
    }
}

TEST(Scrollbar_Test, DraggingTheThumbScrollsByContentPerTrackPixel) {
    Harness h;
    Context* ctx = h.ctx();
    const int32_t s = ctx->style.size(Size_Id::Scrollbar_Size);
    Panel panel;
    const std::array<int32_t, 2> body{200, 200}, content{200, 1000};
    // Only the thumb rect is taken, to aim the mouse at its centre.
    const Rect thumb = scrollbar_rects(ctx, &panel, 800, BODY_POS, body, content, true, 0).thumb;
    const std::array<int32_t, 2> on_thumb{thumb.x + thumb.w / 2, thumb.y + thumb.h / 2};
    // A hover frame comes before the press, and a held frame 20 pixels lower follows it.
    h.begin_frame({.mouse_pos = on_thumb});
    scrollbar(ctx, &panel, BODY_POS, body, content, false, 1, 0);
    h.end_frame();
    h.begin_frame({.mouse_pos = on_thumb, .pressed = {Mouse_Button::Left}});
    scrollbar(ctx, &panel, BODY_POS, body, content, false, 1, 0);
    h.end_frame();
    h.begin_frame({.mouse_pos = {on_thumb[0], on_thumb[1] + 20}, .down = {Mouse_Button::Left}});
    scrollbar(ctx, &panel, BODY_POS, body, content, false, 1, 0);
    h.end_frame();
    // 20 track pixels scaled by 1000 content over a track of 200 - 2s; a 168-pixel track, for
    // example, gives 20 / 0.168 = 119.04, stored as 119.
    EXPECT_EQ(panel.scroll_target[1], int32_t(20.0 / (double(200 - 2 * s) / 1000.0)));
}

// An outer panel with an inner one; the inner's content overflows too.
Panel* run_nested(Context* ctx, Panel* outer, Panel* inner) {
    // The inner panel lies wholly inside the outer one, and the mouse at (100, 100) is over both.
    const Rect outer_rect{0, 0, 400, 400}, inner_rect{50, 50, 200, 200};
    begin_panel_raw(ctx, outer, 1, outer_rect, No_Content_Padding);
    begin_panel_raw(ctx, inner, 2, inner_rect, No_Content_Padding);
    const Unit tall[] = {Unit::px(-1000)};
    layout_row(ctx, {}, tall, true);
    layout_next(ctx);
    end_panel(ctx, 0);
    layout_row(ctx, {}, tall, true);
    layout_next(ctx);
    end_panel(ctx, 0);
    // The panel the context chose to receive the wheel during this frame.
    return ctx->scroll_target;
}

TEST(Scrollbar_Test, TheWheelGoesToTheInnermostPanelThatCanStillMove) {
    const struct {
        int32_t inner_scroll, wheel;
        bool inner_takes_it;
    } cases[] = {
        {800, -1, false},  // at its bottom, scrolling down: the parent gets it
        {400, -1, true},
        {0, 1, false},     // at its top, scrolling up
        {800, 1, true},
        {0, 0, true},      // no wheel still claims
    };
    // A fresh harness per case; 800 is the inner panel's bottom, where -1 (down) passes to the
    // parent and +1 does not.
    for (const auto& c : cases) {
        Harness h;
        Context* ctx = h.ctx();
        Panel outer, inner;
        h.begin_frame({.mouse_pos = {100, 100}});
        run_nested(ctx, &outer, &inner);  // content sizes
        h.end_frame();
        inner.scroll[1] = inner.scroll_target[1] = c.inner_scroll;
        outer.scroll[1] = outer.scroll_target[1] = 100;  // the parent can move both ways
        h.begin_frame({.mouse_pos = {100, 100}});
        run_nested(ctx, &outer, &inner);  // the bars show from here
        h.end_frame();
        // Set between frames with the choice cleared, so only the third frame decides the target.
        ctx->io.scroll_delta = {0, c.wheel};
        ctx->scroll_target = nullptr;
        h.begin_frame({.mouse_pos = {100, 100}});
        Panel* target = run_nested(ctx, &outer, &inner);
        h.end_frame();
        EXPECT_EQ(target, c.inner_takes_it ? &inner : &outer) << c.inner_scroll << " " << c.wheel;
    }
}

// ---------------------------------------------------------------------------------------
// Range handles

constexpr Rect BAR{100, 100, 200, 20};
// Distinct ids for the low and high handles.
constexpr uint64_t LOW_ID = 501, HIGH_ID = 502;

// The anchor of a range's filled part for the current values.
Rect anchor_of(const std::array<double, 2>& v) {
    // Values map linearly onto the bar's 200 pixels and are truncated: 0.2 → x 140, 0.6 → x 220.
    const int32_t x0 = BAR.x + int32_t(v[0] * BAR.w), x1 = BAR.x + int32_t(v[1] * BAR.w);
    return {x0, BAR.y, x1 - x0, BAR.h};
}

// `side` 0 takes the low handle and 1 the high; `ctrl` is held only in the press frame.
struct Drag {
    int32_t side;
    int32_t dx;
    bool ctrl;
};

// Presses the handle of `side` at its centre and drags it by dx in two steps.
std::array<double, 2> drag_handle(std::array<double, 2> v, Drag d, Rect bar = BAR) {
    Harness h;
    Context* ctx = h.ctx();
    const Rect anchor = anchor_of(v);
    // The low handle is grabbed 4 px left of the filled part, the high one 4 px right of it, both
    // at the bar's bottom edge.
    const int32_t cx = d.side == 0 ? anchor.x - 4 : anchor.x + anchor.w + 4, cy = anchor.y + anchor.h;
    const auto frame = [&](Frame_Input in) {
        h.begin_frame(in);
        // Both handles see the anchor of the starting values in every frame, even after `v`
        // changes.
        range_handle(ctx, LOW_ID, bar, anchor, &v, 0);
        range_handle(ctx, HIGH_ID, bar, anchor, &v, 1);
        h.end_frame();
    };
    std::vector<Modifier_Key> mods;
    if (d.ctrl) mods.push_back(Modifier_Key::Ctrl);
    frame({.mouse_pos = {cx, cy}});
    frame({.mouse_pos = {cx, cy}, .pressed = {Mouse_Button::Left}, .modifiers = mods});
    frame({.mouse_pos = {cx + d.dx / 2, cy}, .down = {Mouse_Button::Left}});
    frame({.mouse_pos = {cx + d.dx, cy}, .down = {Mouse_Button::Left}});
    return v;
}

TEST(Range_Handle_Test, HandlesStopAtTheirPartnerAndCtrlMovesBoth) {
    const struct {
        std::array<double, 2> start;
        Drag drag;
        std::array<double, 2> end;
    } cases[] = {
        {{0.2, 0.6}, {0, 40, false}, {0.4, 0.6}},
        {{0.2, 0.6}, {0, 150, false}, {0.6, 0.6}},   // stops at the high end
        {{0.2, 0.6}, {1, -150, false}, {0.2, 0.2}},  // stops at the low end
        {{0.2, 0.6}, {1, 500, false}, {0.2, 1.0}},
        {{0.3, 0.5}, {1, 20, true}, {0.2, 0.6}},     // mirrored about the middle 0.4
        {{0.3, 0.5}, {1, 300, true}, {0.0, 1.0}},    // never leaving [0, 1]
        {{0.3, 0.5}, {1, -100, true}, {0.4, 0.4}},   // crossing collapses to the middle
    };
    // On this bar 40 px is 0.2. For example, the high handle +20 px with Ctrl adds 0.1 to 0.5, and
    // the low end mirrors it about 0.4: 0.3 → 0.2.
    for (const auto& c : cases) {
        const std::array<double, 2> got = drag_handle(c.start, c.drag);
        EXPECT_NEAR(got[0], c.end[0], 1e-9) << c.drag.side << " " << c.drag.dx << " " << c.drag.ctrl;
        EXPECT_NEAR(got[1], c.end[1], 1e-9) << c.drag.side << " " << c.drag.dx << " " << c.drag.ctrl;
    }
}

TEST(Range_Handle_Test, ABarWithoutWidthChangesNothing) {
    // With no width there is no pixel-to-value ratio, and both values stay as they were.
    const std::array<double, 2> got = drag_handle({0.2, 0.6}, {1, 40, false}, {BAR.x, BAR.y, 0, BAR.h});
    EXPECT_EQ(got, (std::array<double, 2>{0.2, 0.6}));
}

}  // namespace
}  // namespace tessel
