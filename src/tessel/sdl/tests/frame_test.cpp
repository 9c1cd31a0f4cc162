/*
 * Tests end_frame on a bare Context and Platform_State, with no SDL window. It checks whether a
 * click raises the window under the mouse to a new top z-index, and whether Ctrl or Alt keep the
 * wheel from scrolling the scroll target. It also checks how hover and active ids that were not
 * renewed during the frame are dropped.
 */
#include <gtest/gtest.h>

#include "tessel/context.h"
#include "tessel/sdl/frame.h"

namespace tessel_sdl {
namespace {

using tessel::Modifier_Key;
using tessel::Mouse_Button;

// Each case starts with top_z_index 3 and a scroll delta of 3 against a scroll target of 10. A
// plain scroll gives 10 - 3 = 7, while Ctrl or Alt leave it at 10. A click raises z 1 to 4 only
// when top_z_index still equals frame_start_top_z_index. A window below zero, one already at 3, or
// a top that moved from 2 during the frame is left alone.
TEST(Frame_End, ClickRaisesTheHoveredWindowAndScrollSkipsCtrlAndAlt) {
    const struct {
        bool click;
        tessel::Modifiers held;
        int32_t window_z;
        int32_t expected_z;
        int32_t expected_scroll;
        int32_t frame_start_top = 3;
    } cases[] = {
        {true, {}, 1, 4, 7},                                // raised to the new top
        {false, {}, 1, 1, 7},                               // no click, no raise
        {true, {}, -1, -1, 7},                              // below zero: never raised
        {true, {}, 3, 3, 7},                                // already on top
        {true, {}, 1, 1, 7, 2},                             // the click opened a window on top
        {false, tessel::set_of(Modifier_Key::Ctrl), 1, 1, 10},  // Ctrl+wheel is not a scroll
        {false, tessel::set_of(Modifier_Key::Alt), 1, 1, 10},
    };
    for (const auto& c : cases) {
        tessel::Context ctx;
        Platform_State state;
        state.ctx = &ctx;
        tessel::Window window;
        window.z_index = c.window_z;
        tessel::Panel panel;
        panel.scroll_target = {0, 10};
        ctx.top_z_index = 3;
        ctx.frame_start_top_z_index = c.frame_start_top;
        ctx.pending_hover_window = &window;
        ctx.scroll_target = &panel;
        ctx.io.scroll_delta = {0, 3};
        ctx.io.modifiers = c.held;
        if (c.click) ctx.io.mouse_pressed = tessel::set_of(Mouse_Button::Left);
        end_frame(&state);
        EXPECT_EQ(ctx.hover_window, &window);
        EXPECT_EQ(ctx.pending_hover_window, nullptr);
        EXPECT_EQ(window.z_index, c.expected_z) << c.click << " " << c.window_z;
        EXPECT_EQ(panel.scroll_target[1], c.expected_scroll);
        EXPECT_TRUE(ctx.io.mouse_pressed.empty());
    }
}

// The first end_frame moves hover_id 7 into last_hover_id and stamps hover_in_time with
// current_time 5. It resets hover to 0 with priority -1. active_id 9 survives because
// updated_active was set, and that flag is then cleared.
TEST(Frame_End, HoverAndActiveNotRenewedAreDropped) {
    tessel::Context ctx;
    Platform_State state;
    state.ctx = &ctx;
    ctx.current_time = 5;
    ctx.hover_id = 7;
    ctx.active_id = 9;
    ctx.updated_active = true;
    end_frame(&state);
    EXPECT_EQ(ctx.hover_in_time, 5);  // the hover changed
    EXPECT_EQ(ctx.last_hover_id, 7u);
    EXPECT_EQ(ctx.hover_id, 0u);
    EXPECT_EQ(ctx.hover_priority, -1);
    EXPECT_EQ(ctx.active_id, 9u);
    EXPECT_FALSE(ctx.updated_active);
    // Nothing renewed the active id during this frame, so the second call drops it to 0.
    end_frame(&state);
    EXPECT_EQ(ctx.active_id, 0u);
}

}  // namespace
}  // namespace tessel_sdl
