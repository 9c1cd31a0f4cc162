/*
 * Tests window behavior across frames. The frame helper runs one Window_Frames frame with the
 * window begun, and ends it only when begin_window returned true. Because Window_Frames makes a
 * frame's pending hover window the next frame's hover window, the tests move the mouse over a
 * target for two frames before pressing. The behaviors tested are the kept first rectangle and its
 * scaling, clamping to the bounds, dragging, the close button, resizing to a minimum, modal popups
 * and auto size. Windows are looked up by their name's hash without being created.
 */
#include <gtest/gtest.h>

#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/state.h"
#include "tessel/tests/window_frames.h"
#include "tessel/window.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;

// The first rectangle given to "Tool" in most tests. The window keeps it, and later rectangles
// passed to begin_window are ignored.
constexpr Rect FIRST{100, 100, 300, 200};

// One frame with the window begun (and ended when open); what begin returned.
bool frame(Window_Frames& f, Frame_Input input, std::string_view name = "Tool", uint64_t flags = 0,
           Rect rect = FIRST) {
    f.begin(input);
    const bool open = begin_window(f.ctx(), name, rect, flags);
    // end_window runs only for an open window, which keeps the window stack balanced when begin
    // returns false.
    if (open) end_window(f.ctx());
    f.end();
    return open;
}

Window* window_of(Window_Frames& f, std::string_view name) {
    // Hashes the name from the FNV offset basis to find the window begin_window made under that
    // name; No_Create keeps this lookup from making a window.
    return get_window_by_id(f.ctx(), hash_label(FNV_OFFSET_BASIS, name), No_Create);
}

TEST(Window_Test, TheFirstRectangleStaysAndFollowsTheScale) {
    Window_Frames f;
    ASSERT_TRUE(frame(f, {}));
    ASSERT_TRUE(frame(f, {}, "Tool", 0, {5, 5, 50, 50}));
    Window* w = window_of(f, "Tool");
    EXPECT_EQ(w->rect, FIRST);
    // Both stacks are empty after the frame, so begin_window and end_window pushed and popped in
    // pairs.
    EXPECT_EQ(f.ctx()->window_stack.size(), 0u);
    EXPECT_TRUE(f.ctx()->clip_stack.empty());

    // At scale 2 every field of {100, 100, 300, 200} doubles, giving {200, 200, 600, 400}. The
    // next frame checks the scale is not applied a second time.
    f.ctx()->style.scale = 2.0;
    frame(f, {});
    EXPECT_EQ(w->rect, (Rect{200, 200, 600, 400}));
    frame(f, {});
    EXPECT_EQ(w->rect, (Rect{200, 200, 600, 400}));
}

TEST(Window_Test, WindowsAreKeptInsideTheBoundsUnlessDragged) {
    Window_Frames f;
    // x 950 plus width 200 passes the 1000 px bounds, so x is pulled back to 1000 - 200 = 800.
    frame(f, {}, "Tool", 0, {950, 100, 200, 100});
    Window* w = window_of(f, "Tool");
    EXPECT_EQ(w->rect.x, 800);

    // Dragged by the title bar past the edge: it stays there until the release.
    const std::array<int32_t, 2> on_title{850, 110};
    frame(f, {.mouse_pos = on_title});  // over the window, then over its title
    frame(f, {.mouse_pos = on_title});
    frame(f, {.mouse_pos = on_title, .pressed = {Mouse_Button::Left}});
    // The mouse moves 100 px right while held, so x goes from 800 to 900 and the window passes the
    // edge during the drag.
    frame(f, {.mouse_pos = {950, 110}, .down = {Mouse_Button::Left}});
    EXPECT_EQ(w->rect.x, 900);
    // On release the window is clamped again, back to 800.
    frame(f, {.mouse_pos = {950, 110}, .released = {Mouse_Button::Left}});
    EXPECT_EQ(w->rect.x, 800);
}

// A slow frame can carry the travel to the title bar and the click together: the travel
// came before the press and does not move the window.
TEST(Window_Test, APressOnTheTitleDoesNotMoveByTheTravelBeforeIt) {
    Window_Frames f;
    // Two frames inside the window's body, at y 250, so that it is the hover window when the
    // combined frame arrives.
    frame(f, {.mouse_pos = {200, 250}});
    frame(f, {.mouse_pos = {200, 250}});
    // The move to the title at (300, 110) arrives together with the press and release in one
    // frame.
    frame(f, {.mouse_pos = {300, 110}, .pressed = {Mouse_Button::Left}, .released = {Mouse_Button::Left}});
    frame(f, {.mouse_pos = {300, 110}});
    EXPECT_EQ(window_of(f, "Tool")->rect, FIRST);
}

TEST(Window_Test, TheCloseButtonReturnsTrueForOneFrame) {
    Window_Frames f;
    frame(f, {});
    // The point is the center of a square as tall as the title bar, at the right end of the title:
    // x = 100 + 300 - th / 2.
    const int32_t th = f.ctx()->style.size(Size_Id::Title_Height);
    const std::array<int32_t, 2> on_close{FIRST.x + FIRST.w - th / 2, FIRST.y + th / 2};
    EXPECT_TRUE(frame(f, {.mouse_pos = on_close}));
    EXPECT_TRUE(frame(f, {.mouse_pos = on_close}));
    EXPECT_TRUE(frame(f, {.mouse_pos = on_close, .pressed = {Mouse_Button::Left}}));
    // begin_window still returns true in the release frame, and the close shows only from the next
    // frame on.
    EXPECT_TRUE(frame(f, {.mouse_pos = on_close, .released = {Mouse_Button::Left}}));
    EXPECT_FALSE(frame(f, {.mouse_pos = on_close}));
    EXPECT_EQ(window_of(f, "Tool")->rect, FIRST);  // a closed window keeps its rectangle
}

// Dragging the top-left corner right moves x and narrows w by the same amount. A 50 px drag gives
// x 150, w 250. A 250 px drag would leave 50 px, so it stops at the minimum width: 400 - 180 = 220
// at scale 1, and 400 - 270 = 130 at scale 1.5.
TEST(Window_Test, TheTopLeftHandleResizesDownToTheMinimum) {
    const struct {
        double scale;
        int32_t drag_x;
        Rect after;
    } cases[] = {
        {1.0, 50, {150, 100, 250, 200}},
        {1.0, 250, {220, 100, 180, 200}},  // stops at round(180 × 1)
        {1.5, 250, {130, 100, 270, 200}},  // round(180 × 1.5)
    };
    for (const auto& c : cases) {
        Window_Frames f;
        f.ctx()->style.scale = c.scale;
        frame(f, {}, "Tool", Resizable);
        Window* w = window_of(f, "Tool");
        // The rectangle is reset after the first frame, so every case drags from FIRST whatever
        // the scale did to the window.
        w->rect = FIRST;
        const std::array<int32_t, 2> corner{FIRST.x, FIRST.y};
        frame(f, {.mouse_pos = corner}, "Tool", Resizable);
        frame(f, {.mouse_pos = corner}, "Tool", Resizable);
        frame(f, {.mouse_pos = corner, .pressed = {Mouse_Button::Left}}, "Tool", Resizable);
        frame(f, {.mouse_pos = {corner[0] + c.drag_x, corner[1]}, .down = {Mouse_Button::Left}}, "Tool",
              Resizable);
        EXPECT_EQ(w->rect, c.after) << c.scale << " " << c.drag_x;
    }
}

TEST(Window_Test, AModalPopupHoldsTheHoverAndClosesOnAPressOutside) {
    Window_Frames f;
    const uint64_t flags = No_Title_Bar | Popup | Modal;
    const std::array<int32_t, 2> outside{20, 20};
    // The press at (150, 150) is inside the popup. Releasing outside it afterwards does not close
    // it, and the hover stays on the popup while the mouse is outside.
    EXPECT_TRUE(frame(f, {.mouse_pos = outside}, "Palette", flags));
    Window* w = window_of(f, "Palette");
    EXPECT_TRUE(frame(f, {.mouse_pos = {150, 150}, .pressed = {Mouse_Button::Left}}, "Palette", flags));
    EXPECT_TRUE(frame(f, {.mouse_pos = outside, .released = {Mouse_Button::Left}}, "Palette", flags));
    f.begin({.mouse_pos = outside});
    EXPECT_EQ(f.ctx()->hover_window, w);
    f.end();
    // A press outside the popup closes it. begin_window still returns true in that frame, the
    // window's open flag is false after it, and the frame after that returns false.
    EXPECT_TRUE(frame(f, {.mouse_pos = outside, .pressed = {Mouse_Button::Left}}, "Palette", flags));
    EXPECT_FALSE(w->open);
    EXPECT_FALSE(frame(f, {.mouse_pos = outside}, "Palette", flags));
}

TEST(Window_Test, AutoSizeFollowsTheContent) {
    Window_Frames f;
    const uint64_t flags = No_Title_Bar | Auto_Size | No_Content_Padding;
    for (int i = 0; i < 3; ++i) {
        // The size is read only after three frames of the same content, starting from an empty
        // rectangle.
        f.begin({});
        ASSERT_TRUE(begin_window(f.ctx(), "Menu", {}, flags));
        const Unit size[] = {Unit::px(140)};
        const Unit height[] = {Unit::px(30)};
        layout_row(f.ctx(), size, height, true);
        // One column with two cells stacks them, so the window is 140 wide and two 30 px rows plus
        // one vertical spacing tall.
        layout_next(f.ctx());
        layout_next(f.ctx());
        end_window(f.ctx());
        f.end();
    }
    const int32_t spacing = f.ctx()->style.size(Size_Id::Spacing_Y);
    EXPECT_EQ(window_of(f, "Menu")->rect.w, 140);
    EXPECT_EQ(window_of(f, "Menu")->rect.h, 30 + spacing + 30);
}

TEST(Window_Test, AnEmptyAutoSizedWindowShrinksToNothingNotBelow) {
    Window_Frames f;
    for (int i = 0; i < 3; ++i) {
        f.begin({});
        ASSERT_TRUE(begin_window(f.ctx(), "Empty", {}, No_Title_Bar | Auto_Size | No_Content_Padding));
        end_window(f.ctx());
        f.end();
    }
    const Rect r = window_of(f, "Empty")->rect;
    // With no content and no padding, the window shrinks to 0 by 0 and does not go below that.
    EXPECT_EQ(r.w, 0);
    EXPECT_EQ(r.h, 0);
}

}  // namespace
}  // namespace tessel
