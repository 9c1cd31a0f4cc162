/*
 * Tests that the node title field starts and ends a label edit. The fixture owns a node that
 * points at shared info, and each frame runs the field once and reports whether it is editing.
 * Clicks are replayed as two hover frames, then a press frame and a release frame, with a chosen
 * click count.
 */
#include "tessel/node_title_field.h"

#include <gtest/gtest.h>

#include <memory>

#include "tessel/harness/harness.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;
using tessel_harness::Harness;

// The mouse position that these tests treat as being over the title.
constexpr std::array<int32_t, 2> ON_TITLE{60, 10};

struct Title_Field : ::testing::Test {
    Harness h;
    graph::Node_Info info;
    std::unique_ptr<graph::Node> node = std::make_unique<graph::Node>();

    void SetUp() override {
        info.label = "Simulation";
        info.description = "The global controls of the fluid simulation.";
        node->info = &info;
        node->label = "Smoke";
    }
    // The click count is set after begin_frame so that the field sees it in this frame. Returns
    // whether the field reports editing.
    bool frame(const Frame_Input& input, int64_t click_count = 0) {
        h.begin_frame(input);
        h.ctx()->io.click_count = click_count;
        const bool editing = node_title_field(h.ctx(), node.get(), "simulation_node");
        h.end_frame();
        return editing;
    }
    // Two hover frames come first so the field is already hovered when the press arrives. Returns
    // true only when both the press frame and the release frame report editing.
    bool click(std::array<int32_t, 2> at, int64_t click_count) {
        frame({.mouse_pos = at});
        frame({.mouse_pos = at});
        const bool pressed = frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}}, click_count);
        const bool released = frame({.mouse_pos = at, .released = {Mouse_Button::Left}}, click_count);
        return pressed && released;
    }
};

TEST_F(Title_Field, ADoubleClickEditsTheLabelUntilFocusLeaves) {
    EXPECT_FALSE(click(ON_TITLE, 1)) << "a single click only selects";
    EXPECT_TRUE(click(ON_TITLE, 2));
    EXPECT_TRUE(frame({.mouse_pos = ON_TITLE}));
    EXPECT_EQ(h.ctx()->text_edit_state.text, "Smoke");
    // Pressing and releasing away from the field ends the edit. Nothing was typed, so the label
    // keeps its old text.
    frame({.mouse_pos = {700, 500}});
    frame({.mouse_pos = {700, 500}, .pressed = {Mouse_Button::Left}});
    EXPECT_FALSE(frame({.mouse_pos = {700, 500}, .released = {Mouse_Button::Left}}));
    EXPECT_EQ(node->label, "Smoke");
}

}  // namespace
}  // namespace tessel
