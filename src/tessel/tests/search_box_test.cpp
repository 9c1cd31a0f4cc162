/*
 * Checks that the title-bar search box takes clicks only within its own box near the right edge of
 * the title bar. A click left of it starts no text edit. A click inside lets typed text reach the
 * bound string in that same frame. The clip stack is empty afterwards.
 */
#include "tessel/search_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tessel/harness/harness.h"
#include "text_frames.h"

namespace tessel {
namespace {

using tessel_harness::Text_Step;

TEST(Title_Bar_Search_Box, SitsAtTheRightOfTheTitleBarAndFollowsEveryKeystroke) {
    tessel_harness::Harness h;
    auto text = std::make_unique<std::string>();
    auto frame = [&](const Text_Step& step) {
        return tessel_harness::run_text_frame(h, step, [&] { return title_bar_search_box(h.ctx(), text.get()); });
    };
    const int32_t title = h.ctx()->style.size(Size_Id::Title_Height);
    // 170 by 20 pixels, a title height from the right edge, centred in the title bar.
    const std::array<int32_t, 2> inside{tessel_harness::Harness::WIDTH - title - 5, title / 2};
    const std::array<int32_t, 2> left_of_it{tessel_harness::Harness::WIDTH - title - 175, title / 2};
    frame({.input = {.mouse_pos = left_of_it}});
    frame({.input = {.mouse_pos = left_of_it, .pressed = {Mouse_Button::Left}, .released = {Mouse_Button::Left}}});
    EXPECT_EQ(h.ctx()->text_edit_state.id, 0u);

    frame({.input = {.mouse_pos = inside}});
    frame({.input = {.mouse_pos = inside, .pressed = {Mouse_Button::Left}, .released = {Mouse_Button::Left}}});
    frame({.input = {.mouse_pos = inside}, .typed = U"ab"});
    EXPECT_EQ(*text, "ab");
    // Every clip pushed by the box is popped again within the frame.
    EXPECT_EQ(h.ctx()->clip_stack.size(), 0u);
}

}  // namespace
}  // namespace tessel
