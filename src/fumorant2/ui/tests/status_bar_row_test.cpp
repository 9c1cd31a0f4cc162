/*
 * Draws ui_status_bar alone on the headless harness. The items added with add_item are drawn and
 * consumed by the frame, and the version text sits flush against the right padding. A double click
 * on the version copies it to the clipboard and shows a tooltip for two seconds. The fixture
 * routes the clipboard setter into a string. It counts the tooltip as shown while its window was
 * updated in the current frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "fumorant2/ui/status_bar_row.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/state.h"
#include "tessel/options.h"
#include "tessel/window.h"

namespace fumorant2 {
namespace {

using tessel::Mouse_Button;

struct Status_Bar_Fixture : ::testing::Test {
    tessel_harness::Harness h;
    std::vector<status_bar::Status_Item> items;
    std::string clipboard;
    // The harness's window is 800 wide; the version (5 glyphs of 10 pixels) ends at its
    // right edge less the padding.
    std::array<int32_t, 2> on_version{};

    void SetUp() override {
        // udata lets the capture-less clipboard lambda reach this fixture.
        h.ctx()->io.udata = this;
        h.ctx()->io.set_clipboard = [](void* udata, std::string_view text) {
            static_cast<Status_Bar_Fixture*>(udata)->clipboard = text;
        };
        const int32_t right = tessel_harness::Harness::WIDTH - h.ctx()->style.size(tessel::Size_Id::Padding_X);
        // The point sits 10 pixels left of the version's right end and 10 down, which is inside
        // its last glyph.
        on_version = {right - 10, 10};
    }
    void frame(const tessel_harness::Frame_Input& input, int64_t click_count = 0) {
        h.begin_frame(input);
        h.ctx()->io.click_count = click_count;
        ui_status_bar(h.ctx(), &items);
        h.end_frame();
    }
    // Presses in one frame and releases in the next, with the same click count on both.
    void click(int64_t click_count) {
        frame({.mouse_pos = on_version, .pressed = {Mouse_Button::Left}}, click_count);
        frame({.mouse_pos = on_version, .released = {Mouse_Button::Left}}, click_count);
    }
    bool copied_shown() {
        tessel::Window* w = tessel::get_window_by_id(h.ctx(), tessel::hash_label(tessel::FNV_OFFSET_BASIS, "#tooltip"),
                                                     tessel::No_Create);
        // A tooltip window stays in the context after its last frame, so only an update in this
        // frame counts as shown.
        return w != nullptr && w->last_update_frame == h.ctx()->current_frame;
    }
};

TEST_F(Status_Bar_Fixture, ItemsShowOnceAndTheVersionSitsAtTheRight) {
    status_bar::add_item(&items, "Middle Click", "Camera Pan");
    status_bar::add_item(&items, "Camera is Locked", "");
    frame({.mouse_pos = {0, 0}});
    // Drawing consumes the items, so the next frame starts empty.
    EXPECT_TRUE(items.empty());
    // The last rect is the version's. It ends 10 pixels past on_version's x and is 50 wide, which
    // is 5 glyphs of 10.
    EXPECT_EQ(h.ctx()->last_rect.x + h.ctx()->last_rect.w, on_version[0] + 10);
    EXPECT_EQ(h.ctx()->last_rect.w, 50);
}

TEST_F(Status_Bar_Fixture, ADoubleClickCopiesTheVersionAndSaysSoForTwoSeconds) {
    click(1);
    EXPECT_TRUE(clipboard.empty()) << "a single click does nothing";
    EXPECT_FALSE(copied_shown());

    click(2);
    EXPECT_EQ(clipboard, "1.2.9");
    EXPECT_TRUE(copied_shown());
    // After 1.9 s the tooltip is still shown. The next 0.2 s brings the total to 2.1 s, which is
    // past the two seconds, and the tooltip is gone.
    frame({.mouse_pos = {0, 0}, .dt = 1.9});
    EXPECT_TRUE(copied_shown());
    frame({.mouse_pos = {0, 0}, .dt = 0.2});
    EXPECT_FALSE(copied_shown());
}

}  // namespace
}  // namespace fumorant2
