/*
 * Tests popups, submenus, tooltips and the searchable list window over sequences of Window_Frames
 * frames. Each helper sets the widget rect the popup anchors to, through last_rect, queue_rect or
 * update_control. It then runs the popup for one frame and reports whether the popup was begun.
 * The tests check the open state across frames and the final window rect, found by its hashed
 * name. Several cases run a few extra frames before checking the rect, so the window has settled.
 */
#include <gtest/gtest.h>

#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/popup.h"
#include "tessel/state.h"
#include "tessel/tests/window_frames.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;

// Finds a window by hashing its name from FNV_OFFSET_BASIS. No_Create means a missing window is
// not made.
Window* window_of(Context* ctx, std::string_view name) {
    return get_window_by_id(ctx, hash_label(FNV_OFFSET_BASIS, name), No_Create);
}

// A frame with a widget at `widget` and its popup of three items; whether it was begun.
bool popup_frame(Window_Frames& f, Frame_Input input, Rect widget, bool toggle) {
    f.begin(input);
    Context* ctx = f.ctx();
    // The popup anchors to last_rect, so it is set to the widget's rect before begin_popup.
    ctx->last_rect = widget;
    if (toggle) toggle_popup(ctx, "menu");
    const bool open = begin_popup(ctx, "menu", Unit::px(200));
    if (open) {
        for (int i = 0; i < 3; ++i) layout_next(ctx);
        end_popup(ctx);
    }
    f.end();
    return open;
}

TEST(Popup_Test, AToggleOpensThenClosesAndTheOpeningClickKeepsItOpen) {
    Window_Frames f;
    const Rect widget{100, 100, 120, 22};
    const std::array<int32_t, 2> on_widget{110, 110};
    // The click that toggles the popup open does not also close it. The release and a hover keep
    // it open, and a second toggle closes it.
    EXPECT_TRUE(popup_frame(f, {.mouse_pos = on_widget, .pressed = {Mouse_Button::Left}}, widget, true));
    EXPECT_TRUE(popup_frame(f, {.mouse_pos = on_widget, .released = {Mouse_Button::Left}}, widget, false));
    EXPECT_TRUE(popup_frame(f, {.mouse_pos = on_widget}, widget, false));
    EXPECT_FALSE(popup_frame(f, {.mouse_pos = on_widget, .pressed = {Mouse_Button::Left}}, widget, true));
    EXPECT_FALSE(popup_frame(f, {.mouse_pos = on_widget}, widget, false));
}

TEST(Popup_Test, APopupOpensBelowItsWidgetOrAboveNearTheBottom) {
    const int32_t item = 26;  // Menu_Item_Height
    const struct {
        Rect widget;
        int32_t y;
    } cases[] = {
        {{100, 100, 120, 22}, 100 + 22 + 1},
        {{100, 760, 120, 22}, 760 - 3 * item - 1},  // flipped, not merely pushed inside
    };
    for (const auto& c : cases) {
        Window_Frames f;
        popup_frame(f, {.mouse_pos = {0, 0}}, c.widget, true);
        // Three more frames let the window reach its final rect.
        for (int i = 0; i < 3; ++i) popup_frame(f, {.mouse_pos = {0, 0}}, c.widget, false);
        const Window* w = window_of(f.ctx(), "menu");
        ASSERT_TRUE(w->open);
        EXPECT_EQ(w->rect, (Rect{100, c.y, 200, 3 * item})) << c.widget.y;
    }
}

// A frame of a menu with a submenu entry at `entry` holding two items; whether the
// submenu was begun.
bool submenu_frame(Window_Frames& f, Frame_Input input, Rect entry) {
    f.begin(input);
    Context* ctx = f.ctx();
    queue_rect(ctx, entry);
    const bool open = begin_submenu(ctx, "More", "");
    if (open) {
        layout_next(ctx);
        layout_next(ctx);
        end_popup(ctx);
    }
    f.end();
    return open;
}

TEST(Popup_Test, ASubmenuOpensOnTheSideWithRoom) {
    const int32_t width = 145;  // the style's Width
    const struct {
        Rect entry;
        int32_t x;
    } cases[] = {
        {{100, 100, 100, 26}, 100 + 100 + 1},
        {{850, 100, 100, 26}, 850 - width - 1},  // near the right edge: on the left
    };
    for (const auto& c : cases) {
        Window_Frames f;
        const std::array<int32_t, 2> on_entry{c.entry.x + 10, c.entry.y + 10};
        // The submenu is not begun in the first hover frame, only from the next one.
        EXPECT_FALSE(submenu_frame(f, {.mouse_pos = on_entry}, c.entry));
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(submenu_frame(f, {.mouse_pos = on_entry}, c.entry));
        const Window* w = window_of(f.ctx(), "More");
        EXPECT_EQ(w->rect, (Rect{c.x, c.entry.y, width, 2 * 26})) << c.entry.x;
    }
}

TEST(Popup_Test, ADiagonalMoveTowardsTheSubmenuKeepsItOpen) {
    Window_Frames f;
    const Rect entry{100, 100, 100, 26};
    for (int i = 0; i < 4; ++i) submenu_frame(f, {.mouse_pos = {150, 110}}, entry);
    // Down and right over the entry below, at the submenu's edge (x 201 less the divider).
    EXPECT_TRUE(submenu_frame(f, {.mouse_pos = {200, 140}}, entry));
    EXPECT_TRUE(submenu_frame(f, {.mouse_pos = {210, 140}}, entry));  // inside it now
    EXPECT_TRUE(submenu_frame(f, {.mouse_pos = {210, 140}}, entry));
    // Away to the other side: still drawn this frame, gone from the next.
    EXPECT_TRUE(submenu_frame(f, {.mouse_pos = {120, 160}}, entry));
    EXPECT_FALSE(submenu_frame(f, {.mouse_pos = {120, 160}}, entry));
}

// A fixed id given to both update_control and last_id, so the tooltip attaches to this widget.
constexpr uint64_t WIDGET_ID = 900;

// A frame with the widget and its tooltip; whether the tooltip showed.
bool tooltip_frame(Window_Frames& f, Frame_Input input, Rect widget, bool force) {
    f.begin(input);
    Context* ctx = f.ctx();
    update_control(ctx, WIDGET_ID, widget, 0);
    ctx->last_id = WIDGET_ID;
    ctx->last_rect = widget;
    const bool shown = begin_tooltip(ctx, {}, force, false);
    if (shown) layout_next(ctx);
    end_tooltip(ctx, shown);
    // After end_tooltip, only the base window remains on the window stack, and the colour and font
    // stacks are empty.
    EXPECT_TRUE(ctx->window_stack.size() == 1 && ctx->color_stack.empty() && ctx->font_stack.empty());
    f.end();
    return shown;
}

TEST(Popup_Test, ATooltipShowsAfterTheHoverDelayButNeverWhileHeld) {
    const Rect widget{300, 300, 100, 22};
    const std::array<int32_t, 2> on_widget{310, 310};
    Window_Frames f;
    std::vector<bool> shown;
    // At 0.1 seconds a frame, the tooltip first shows in the sixth frame.
    for (int i = 0; i < 7; ++i) shown.push_back(tooltip_frame(f, {.mouse_pos = on_widget, .dt = 0.1}, widget, false));
    EXPECT_EQ(shown, (std::vector<bool>{false, false, false, false, false, true, true}));

    Window_Frames held;
    tooltip_frame(held, {.mouse_pos = on_widget, .dt = 0.1}, widget, false);
    // Pressing and then holding the button over the widget keeps the tooltip hidden for ten
    // frames, past the delay.
    tooltip_frame(held, {.mouse_pos = on_widget, .pressed = {Mouse_Button::Left}, .dt = 0.1}, widget, false);
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(tooltip_frame(held, {.mouse_pos = on_widget, .down = {Mouse_Button::Left}, .dt = 0.1}, widget,
                                   false));

    Window_Frames forced;
    // force shows the tooltip at once, even with the mouse away from the widget.
    EXPECT_TRUE(tooltip_frame(forced, {.mouse_pos = {0, 0}}, widget, true));
}

TEST(Popup_Test, ATooltipGoesBelowWhenAboveWouldLeaveTheBounds) {
    const int32_t gap = 8 + 2;  // Padding_Y and 2 pixels
    const struct {
        Rect widget;
        bool above;
    } cases[] = {{{300, 300, 100, 22}, true}, {{300, 5, 100, 22}, false}};
    for (const auto& c : cases) {
        Window_Frames f;
        for (int i = 0; i < 4; ++i) tooltip_frame(f, {.mouse_pos = {0, 0}}, c.widget, true);
        const Rect r = window_of(f.ctx(), "#tooltip")->rect;
        ASSERT_GT(r.h, 0);
        // Above: the bottom edge plus the gap meets the widget's top. At y 5 there is no room
        // above, so the top sits one gap below the widget's bottom.
        if (c.above)
            EXPECT_EQ(r.y + r.h + gap, c.widget.y);
        else
            EXPECT_EQ(r.y, c.widget.y + c.widget.h + gap);
        // Centred horizontally on the widget in both cases.
        EXPECT_EQ(r.x + r.w / 2, c.widget.x + c.widget.w / 2);
    }
}

TEST(Popup_Test, TheSearchableListWindowShowsCentredOnceOpened) {
    Window_Frames f;
    int calls = 0;
    const auto body = [](Context*, void* data) {
        ++*static_cast<int*>(data);
        return true;
    };
    f.begin({});
    // Before the toggle, the window is not shown and the body is not called.
    EXPECT_FALSE(searchable_list_window(f.ctx(), "Commands", body, &calls));
    toggle_popup(f.ctx(), "Commands");
    f.end();
    EXPECT_EQ(calls, 0);
    // Each of the two later frames shows the window and calls the body once.
    for (int i = 0; i < 2; ++i) {
        f.begin({});
        EXPECT_TRUE(searchable_list_window(f.ctx(), "Commands", body, &calls));
        f.end();
    }
    EXPECT_EQ(calls, 2);
    // The window opens at 200,150 with a size of 600x500.
    EXPECT_EQ(window_of(f.ctx(), "Commands")->rect, (Rect{200, 150, 600, 500}));
    EXPECT_TRUE(f.ctx()->color_stack.empty());
}

}  // namespace
}  // namespace tessel
