/*
 * Drives dropdown_button and menu_bar_button through harness frames with scripted mouse input,
 * then checks the result flags, the popup's open state and the cell width. Every case first runs a
 * frame with the mouse resting on the widget, so the press frame that follows finds it hovered.
 */
#include "tessel/dropdown_button.h"

#include <gtest/gtest.h>

#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/options.h"
#include "tessel/state.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;
using tessel_harness::Harness;

constexpr std::array<int32_t, 2> IN_FIRST_CELL{20, 10};

TEST(DropdownButton, SubmitsOnALeftPressOnly) {
    const struct {
        const char* what;
        Frame_Input input;
        bool submitted;
    } cases[] = {
        {"left press", {.mouse_pos = IN_FIRST_CELL, .pressed = {Mouse_Button::Left}}, true},
        {"right press", {.mouse_pos = IN_FIRST_CELL, .pressed = {Mouse_Button::Right}}, false},
        {"left and right press", {.mouse_pos = IN_FIRST_CELL, .pressed = {Mouse_Button::Left, Mouse_Button::Right}},
         false},
        {"release", {.mouse_pos = IN_FIRST_CELL, .released = {Mouse_Button::Left}}, false},
    };
    for (const auto& c : cases) {
        Harness h;
        h.begin_frame({.mouse_pos = IN_FIRST_CELL});
        dropdown_button(h.ctx(), "Pick", "", true, 0);
        h.end_frame();
        // A release only counts after a press, so release cases run a press frame first. Only the
        // last frame's result is checked, so a submit from that press is not counted.
        if (!c.input.released.empty()) {
            h.begin_frame({.mouse_pos = IN_FIRST_CELL, .pressed = {Mouse_Button::Left}});
            dropdown_button(h.ctx(), "Pick", "", true, 0);
            h.end_frame();
        }
        h.begin_frame(c.input);
        const uint32_t result = dropdown_button(h.ctx(), "Pick", "", true, 0);
        h.end_frame();
        EXPECT_EQ((result & Submitted) != 0, c.submitted) << c.what;
    }
}

TEST(MenuBarButton, TogglesItsPopupAndTakesItsLabelsWidth) {
    Harness h;
    const uint64_t popup = hash_label(FNV_OFFSET_BASIS, "#menu");
    // The same popup is pressed twice. The first press opens it and the second closes it, and the
    // release frame between them ends each press.
    for (bool open : {true, false}) {
        h.begin_frame({.mouse_pos = IN_FIRST_CELL});
        menu_bar_button(h.ctx(), "View", "#menu", "");
        h.end_frame();
        h.begin_frame({.mouse_pos = IN_FIRST_CELL, .pressed = {Mouse_Button::Left}});
        menu_bar_button(h.ctx(), "View", "#menu", "");
        const Rect cell = h.ctx()->last_rect;
        h.end_frame();
        // The harness font advances 10 px per character, so the four letters of "View" take 40 px,
        // plus the horizontal padding on both sides.
        EXPECT_EQ(cell.w, 40 + 2 * h.ctx()->style.size(Size_Id::Padding_X));
        Window* w = get_window_by_id(h.ctx(), popup, No_Create);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->open, open);
        h.begin_frame({.mouse_pos = IN_FIRST_CELL, .released = {Mouse_Button::Left}});
        menu_bar_button(h.ctx(), "View", "#menu", "");
        h.end_frame();
    }
}

}  // namespace
}  // namespace tessel
