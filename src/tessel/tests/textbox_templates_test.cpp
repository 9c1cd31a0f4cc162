#include "tessel/textbox_templates.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tessel/layout.h"
#include "tessel/tests/window_frames.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;

constexpr Rect BOX{100, 100, 200, 22};
constexpr std::array<int32_t, 2> ON_BOX{150, 110};
constexpr std::array<int32_t, 2> ON_FIRST{150, 135};  // the menu's first row, below the box
constexpr std::array<int32_t, 2> ON_SECOND{150, 160};

class Templates : public ::testing::Test {
protected:
    void frame(Frame_Input input) {
        f_.begin(input);
        queue_rect(f_.ctx(), BOX);
        textbox_with_templates(f_.ctx(), &text_, "", templates_);
        f_.end();
    }
    // A click into the box selects its whole text; the menu shows from the next frame.
    void activate() {
        frame({.mouse_pos = ON_BOX});
        frame({.mouse_pos = ON_BOX, .pressed = {Mouse_Button::Left}});
        frame({.mouse_pos = ON_BOX, .released = {Mouse_Button::Left}});
        frame({.mouse_pos = ON_BOX});
    }
    // The menu is the window under the mouse from the second frame over it.
    void choose(std::array<int32_t, 2> at) {
        frame({.mouse_pos = at});
        frame({.mouse_pos = at});
        frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}});
        frame({.mouse_pos = at, .released = {Mouse_Button::Left}});
    }

    Window_Frames f_;
    std::string text_ = "abc";
    std::vector<Textbox_Template> templates_ = {{"Frame", "{frame}", "12"}, {"Name", "", ""}};
};

TEST_F(Templates, AChosenTemplateReplacesTheSelectionAndLeavesTheCaretAfterIt) {
    activate();
    choose(ON_FIRST);
    EXPECT_EQ(text_, "{frame}");
    const Text_Edit_State& st = f_.ctx()->text_edit_state;
    EXPECT_EQ(st.selection, (std::array<int64_t, 2>{7, 7}));
    EXPECT_NE(f_.ctx()->active_id, 0u) << "the box stays in edit";

    choose(ON_SECOND);  // without a text of its own the label goes in
    EXPECT_EQ(text_, "{frame}Name");
}

}  // namespace
}  // namespace tessel
