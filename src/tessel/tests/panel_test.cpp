/*
 * Tests panels by running begin_panel_raw, one layout row of a chosen height and end_panel inside
 * harness frames. Each test then checks the body rect, scroll state, focus wrapping or draw
 * records. Several checks need more than one frame: a panel's body reflects the content measured
 * in earlier frames. State that carries across frames lives in the Panel and the Context.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tessel/draw.h"
#include "tessel/harness/harness.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/renderer/draw_list.h"
#include "tessel/state.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;
using tessel_harness::Harness;

constexpr Rect PANEL_RECT{100, 100, 300, 200};

// A panel whose content is `content_height` pixels tall; what the body layout was.
Rect run_panel(Context* ctx, Panel* panel, uint64_t flags, int32_t content_height, Rect rect = PANEL_RECT) {
    begin_panel_raw(ctx, panel, 77, rect, flags);
    // Read before end_panel, while the panel's layout is still the top of the layout stack.
    const Rect body = ctx->layout_stack.back().body;
    const Unit heights[] = {Unit::px(-content_height)};
    layout_row(ctx, {}, heights, true);
    layout_next(ctx);
    end_panel(ctx, 0);
    return body;
}

TEST(Panel_Test, ContentTallerThanTheBodyBringsTheVerticalBarOnly) {
    Harness h;
    Context* ctx = h.ctx();
    const int32_t s = ctx->style.size(Size_Id::Scrollbar_Size);
    const int32_t px = ctx->style.size(Size_Id::Content_Padding_X), py = ctx->style.size(Size_Id::Content_Padding_Y);
    Panel panel;
    Rect body;
    for (int frame = 0; frame < 3; ++frame) {  // a new panel settles its sizes first
        h.begin_frame({});
        // The content height equals the body height less padding on both sides (200 - 2 * py), so
        // no bar is needed.
        body = run_panel(ctx, &panel, 0, PANEL_RECT.h - 2 * py);  // fits exactly
        h.end_frame();
    }
    EXPECT_EQ(body.w, PANEL_RECT.w - 2 * px);

    // The content is 10 pixels too tall. The first frame meets the overflow, and the second lays
    // out with the bar taking s pixels of width.
    h.begin_frame({});
    run_panel(ctx, &panel, 0, PANEL_RECT.h - 2 * py + 10);
    h.end_frame();
    h.begin_frame({});
    body = run_panel(ctx, &panel, 0, PANEL_RECT.h - 2 * py + 10);
    h.end_frame();
    EXPECT_EQ(body.w, PANEL_RECT.w - s - 2 * px);
    EXPECT_EQ(body.h, PANEL_RECT.h - 2 * py);
    // last_body_size is the panel rect less the bar width, without content padding: (300 - s,
    // 200).
    EXPECT_EQ(panel.last_body_size, (std::array<int32_t, 2>{PANEL_RECT.w - s, PANEL_RECT.h}));
}

TEST(Panel_Test, NoContentPaddingUsesTheWholeRectAndRestoresTheStyle) {
    Harness h;
    Context* ctx = h.ctx();
    const Style before = ctx->style;
    Panel panel;
    h.begin_frame({});
    // With No_Content_Padding the body is the whole rect. After end_panel the size stack is empty
    // and the style sizes equal those from before.
    const Rect body = run_panel(ctx, &panel, No_Content_Padding, 10);
    h.end_frame();
    EXPECT_EQ(body, PANEL_RECT);
    EXPECT_EQ(ctx->style.sizes, before.sizes);
    EXPECT_TRUE(ctx->size_stack.empty());
}

TEST(Panel_Test, AutoSizeInAShortWindowReservesNoBar) {
    Harness h;
    Context* ctx = h.ctx();
    ctx->window_bounds = {0, 0, 800, 1000};  // the harness window is 600 high
    Panel panel;
    for (int i = 0; i < 3; ++i) {
        h.begin_frame({});
        // With Auto_Size, 5000 pixels of content in a 1000-high window still give the full
        // 300-pixel width in every frame, so no scrollbar width is taken.
        const Rect body = run_panel(ctx, &panel, Auto_Size | No_Content_Padding, 5000);
        h.end_frame();
        EXPECT_EQ(body.w, PANEL_RECT.w);
    }
}

TEST(Panel_Test, EndPanelWrapsTabFocusOverThreeWidgets) {
    const struct {
        int32_t pending, wrapped;
    } cases[] = {{5, 2}, {1, 4}};
    for (const auto& c : cases) {
        Harness h;
        Context* ctx = h.ctx();
        Panel panel;
        panel.pending_focus = c.pending;
        h.begin_frame({});
        begin_panel_raw(ctx, &panel, 5, PANEL_RECT, 0);
        for (uint64_t id : {11, 12, 13}) update_control(ctx, id, layout_next(ctx), Keep_Active);
        end_panel(ctx, 0);
        h.end_frame();
        EXPECT_EQ(panel.pending_focus, c.wrapped) << "pending " << c.pending;
    }
}

TEST(Panel_Test, ScrollShadowDarkensOverTheFirstTwentyPixels) {
    const struct {
        int32_t scroll;
        int alpha;  // -1: no shadow
    } cases[] = {{0, -1}, {10, 25}, {20, 50}, {35, 50}};
    for (const auto& c : cases) {
        Harness h;
        Context* ctx = h.ctx();
        Panel panel;
        h.begin_frame({});
        // No_Background, so any textured rect drawn is expected to be the shadow. The scroll is
        // set between begin and end so that end_panel draws the shadow for it.
        begin_panel_raw(ctx, &panel, 5, PANEL_RECT, No_Background);
        panel.scroll[1] = c.scroll;
        end_panel(ctx, 0);
        int alpha = -1;
        for (const auto& p : tessel_harness::decode_primitives(*h.draw_list())) {
            if (p.kind != tessel_renderer::Prim_Kind::Rect_Textured) continue;
            const auto& r = tessel_harness::record_of<tessel_renderer::Rect_Textured_Record>(*h.draw_list(), p);
            EXPECT_EQ(p.texture, uint32_t(Texture_Id::Shadow));
            EXPECT_EQ(r.position.y, float(PANEL_RECT.y));
            EXPECT_EQ(r.size.y, 28.0f);
            alpha = r.color.a;
        }
        h.end_frame();
        EXPECT_EQ(alpha, c.alpha) << "scroll " << c.scroll;
    }
}

// One frame of a panel with 5000 pixels of content.
void tall_panel_frame(Harness& h, Panel* panel, uint64_t flags, const Frame_Input& input) {
    h.begin_frame(input);
    run_panel(h.ctx(), panel, flags, 5000);
    h.end_frame();
}

TEST(Panel_Test, HoldingTheButtonBelowADragAutoScrollPanelScrollsIt) {
    Harness h;
    Context* ctx = h.ctx();
    Panel panel;
    const uint64_t flags = Drag_Auto_Scroll | No_Content_Padding;
    // A press inside the panel records it as the pressed panel.
    tall_panel_frame(h, &panel, flags, {.mouse_pos = {150, 150}, .pressed = {Mouse_Button::Left}});
    EXPECT_EQ(ctx->io.pressed_panel, &panel);

    const std::array<int32_t, 2> below{150, PANEL_RECT.y + PANEL_RECT.h + 55};
    // With the button held 55 pixels below the panel's bottom, each frame scrolls 5 more pixels,
    // and scroll and scroll_target move together.
    for (int frame = 1; frame <= 3; ++frame) {
        tall_panel_frame(h, &panel, flags, {.mouse_pos = below});
        EXPECT_EQ(panel.scroll[1], 5 * frame);
        EXPECT_EQ(panel.scroll_target[1], 5 * frame);
    }
    // Three frames scroll 15 pixels, so the press anchor's y moves from 150 to 135.
    EXPECT_EQ(ctx->io.mouse_pressed_pos[1], 150 - 15);  // the anchor moved with the content
}

TEST(Panel_Test, MiddleDragScrollsWithTheMouseUntilReleased) {
    Harness h;
    Context* ctx = h.ctx();
    Panel panel;
    const uint64_t flags = Middle_Drag_Scroll | No_Content_Padding;
    tall_panel_frame(h, &panel, flags, {.mouse_pos = {200, 250}, .pressed = {Mouse_Button::Middle}});
    // Moving 30 pixels up with the middle button held scrolls 30 pixels. On the release frame the
    // mouse moves again but the scroll stays, and drag_scroll_target is cleared.
    tall_panel_frame(h, &panel, flags, {.mouse_pos = {200, 220}});
    EXPECT_EQ(panel.scroll[1], 30);
    tall_panel_frame(h, &panel, flags, {.mouse_pos = {200, 200}, .released = {Mouse_Button::Middle}});
    EXPECT_EQ(panel.scroll[1], 30);
    EXPECT_EQ(ctx->drag_scroll_target, nullptr);
}

}  // namespace
}  // namespace tessel
