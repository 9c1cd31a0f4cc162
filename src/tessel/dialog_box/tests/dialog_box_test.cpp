/*
 * Tests the dialog through Window_Frames, one frame per call. `show` opens it with a recording
 * callback and runs four frames so it settles. `find_buttons` sweeps the mouse over the bottom 70
 * pixels in steps of 5 by 6, groups the hovered ids, and sorts them by their leftmost x.
 * `answer_of` reopens the dialog, clicks one found button, and checks for exactly one callback and
 * a closed window. The tests cover button order and the gap, a lone button at the right end, the
 * 321-byte scroll threshold, Ctrl+C, and plain-text display of outside messages.
 */
#include "tessel/dialog_box/dialog_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "tessel/ids.h"
#include "tessel/link.h"
#include "tessel/shortcuts.h"
#include "tessel/tests/window_frames.h"

namespace dialog_box {
namespace {

using tessel::Context;
using tessel::Key;
using tessel::Modifier_Key;
using tessel::Mouse_Button;
using tessel::Rect;
using tessel_harness::Frame_Input;

struct Answer {
    int64_t index = -1;
    int calls = 0;
};
void record(void* user_data, int64_t index) {
    auto* a = static_cast<Answer*>(user_data);
    a->index = index;
    a->calls++;
}

class Dialog : public ::testing::Test {
protected:
    tessel::Window* frame(const Frame_Input& input = {}) {
        f_.begin(input);
        tessel::Window* w = dialog_box(f_.ctx(), &box_);
        f_.end();
        return w;
    }
    void show(std::initializer_list<std::string_view> buttons, std::string_view message = "Save first?") {
        show_dialog(&box_, "Fumorant", "Unsaved changes", message, "", buttons, record, &answer_);
        for (int i = 0; i < 4; ++i) frame();
    }
    // The left edge and a point inside each button, found by moving the mouse over the
    // lower part of the dialog; from left to right.
    struct Found {
        // Starts far right, so the first hover of an id sets its left edge.
        int32_t left = 1 << 30;
        std::array<int32_t, 2> point{};
    };
    std::vector<Found> find_buttons() {
        const Rect r = frame()->rect;
        std::map<uint64_t, Found> found;
        for (int32_t y = r.y + r.h - 70; y < r.y + r.h; y += 6)
            for (int32_t x = r.x; x < r.x + r.w; x += 5) {
                frame({.mouse_pos = {x, y}});
                const uint64_t hover = f_.ctx()->hover_id;
                if (hover == 0) continue;
                Found& b = found[hover];
                // Keeps the leftmost x; the point sits 4 pixels to the right of it, inside the
                // button.
                if (x < b.left) b = {x, {x + 4, y}};
            }
        std::vector<Found> sorted;
        for (const auto& [id, b] : found) sorted.push_back(b);
        std::sort(sorted.begin(), sorted.end(), [](const Found& a, const Found& b) { return a.left < b.left; });
        return sorted;
    }
    // The index a click on the button answers with.
    int64_t answer_of(std::initializer_list<std::string_view> buttons, const Found& button) {
        show(buttons);
        // Cleared after `show`, so only the click below counts.
        answer_ = {};
        click(button.point);
        EXPECT_EQ(answer_.calls, 1);
        EXPECT_FALSE(frame()->open);
        return answer_.index;
    }
    void click(std::array<int32_t, 2> at) {
        frame({.mouse_pos = at});
        frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}});
        frame({.mouse_pos = at, .released = {Mouse_Button::Left}});
    }

    tessel::Window_Frames f_;
    Dialog_Box box_;
    Answer answer_;
};

TEST_F(Dialog, ThreeButtonsStandDontSaveGapCancelSaveAndAnswerWithTheirIndex) {
    const std::initializer_list<std::string_view> labels{"Save", "Cancel", "Don't Save"};
    show(labels);
    const std::vector<Found> found = find_buttons();
    ASSERT_EQ(found.size(), 3u);
    // "Don't Save" is further from "Cancel" than "Cancel" is from "Save" because of the 20-pixel
    // gap column.
    EXPECT_GT(found[1].left - found[0].left, found[2].left - found[1].left);  // the gap
    // The leftmost button is buttons[2] and answers 2; the rightmost is the primary and answers 0.
    EXPECT_EQ(answer_of(labels, found[0]), 2);
    EXPECT_EQ(answer_of(labels, found[1]), 1);
    EXPECT_EQ(answer_of(labels, found[2]), 0);
    show(labels);
    answer_ = {};
    // Return alone answers 0, like the primary.
    frame({.keys_pressed = {Key::Return}});
    EXPECT_EQ(answer_.index, 0);
}

TEST_F(Dialog, ASingleButtonSitsAtTheRightEnd) {
    show({"Save", "Cancel"});
    const std::vector<Found> two = find_buttons();
    ASSERT_EQ(two.size(), 2u);
    show({"Okay"});
    const std::vector<Found> one = find_buttons();
    ASSERT_EQ(one.size(), 1u);
    // The lone primary stands where the primary of two buttons stands.
    EXPECT_EQ(one[0].left, two[1].left);
}

// Filled rectangles of the last frame in the colour, as (width, height).
std::vector<std::pair<float, float>> filled(tessel::Window_Frames& f, tessel::Color c) {
    tessel_harness::Harness& h = f.harness();
    std::vector<std::pair<float, float>> out;
    // Keeps only Rect records whose RGBA matches exactly.
    for (const tessel_harness::Decoded_Primitive& p : tessel_harness::decode_primitives(*h.draw_list())) {
        if (p.kind != tessel_renderer::Prim_Kind::Rect) continue;
        const auto& r = tessel_harness::record_of<tessel_renderer::Rect_Record>(*h.draw_list(), p);
        if (r.color.r == c.r && r.color.g == c.g && r.color.b == c.b && r.color.a == c.a)
            out.emplace_back(r.size.x, r.size.y);
    }
    return out;
}

TEST_F(Dialog, ALongMessageScrollsInAPanelOfFixedHeight) {
    // 321 bytes is the first length that scrolls; a 250-pixel rectangle in Background2 shows the
    // panel.
    show({"Okay"}, std::string(321, 'a'));
    const int32_t h321 = frame()->rect.h;
    // The panel stands out from the window in its second background colour.
    const std::vector<std::pair<float, float>> panels =
        filled(f_, f_.ctx()->style.color(tessel::Color_Id::Background2));
    EXPECT_NE(std::find_if(panels.begin(), panels.end(), [](const auto& size) { return size.second == 250; }),
              panels.end());
    std::string words;
    while (words.size() < 3000) words += "word ";
    show({"Okay"}, words);
    // A 3000-byte message keeps the same window height because the panel is fixed.
    EXPECT_EQ(frame()->rect.h, h321);
    show({"Okay"}, std::string(320, 'a'));
    // 320 bytes are drawn inline, so the height differs.
    EXPECT_NE(frame()->rect.h, h321);
}

TEST_F(Dialog, CtrlCCopiesTitleHeadingAndMessageAndTheTitleOutlivesTheCaller) {
    {
        // The title lives on the heap and dies at the end of this block, before any frame draws
        // it.
        auto title = std::make_unique<std::string>("Export failed");
        show_dialog(&box_, *title, "Disk full", "Free some space.", "", {"Okay"}, record, &answer_);
    }
    for (int i = 0; i < 3; ++i) frame();
    std::string copied;
    f_.ctx()->io.udata = &copied;
    f_.ctx()->io.set_clipboard = [](void* udata, std::string_view text) { *static_cast<std::string*>(udata) = text; };
    frame({.keys_pressed = {Key::C}, .modifiers = {Modifier_Key::Ctrl}});
    EXPECT_EQ(copied, "Export failed\n\nDisk full\n\nFree some space.");
    // Copying leaves the dialog open.
    EXPECT_TRUE(frame()->open);
}

// The message's glyphs in the last frame (it is drawn in Text_Dim).
int message_glyphs(tessel::Window_Frames& f) {
    return tessel_harness::count_glyphs(*f.harness().draw_list(), f.ctx()->style.color(tessel::Color_Id::Text_Dim));
}

TEST_F(Dialog, AMessageFromOutsideIsShownWholeAsPlainTextWithoutLinks) {
    ASSERT_TRUE(f_.harness().font_loaded());
    const std::string name = "a}b [x](shortcut://quit) $link=shortcut://quit{here} $b{c}.fumo";
    struct Case {
        tessel::Text_Origin origin;
        std::string message;
        bool whole;  // every character drawn
        bool link;   // a link that performs "quit"
    } cases[] = {
        {tessel::Text_Origin::Outside, name, true, false},
        {tessel::Text_Origin::Built_In, name, false, false},  // cut at the brace
        {tessel::Text_Origin::Built_In, "see $link=shortcut://quit{here}", false, true},
        {tessel::Text_Origin::Outside, "see $link=shortcut://quit{here}", true, false},
    };
    for (const Case& c : cases) {
        show_dialog(&box_, "Project Load Error", "Unable to load the project", c.message, "", {"Okay"}, record,
                    &answer_, c.origin);
        for (int i = 0; i < 4; ++i) frame();
        // One glyph per character, spaces included.
        const size_t glyphs = size_t(message_glyphs(f_));
        // Every character is one byte, so the message is whole exactly when the glyph count equals
        // its size.
        EXPECT_EQ(glyphs == c.message.size(), c.whole) << c.message << ": " << glyphs;
        // Clicks anywhere above the buttons.
        const Rect r = frame()->rect;
        bool quit = false;
        // The sweep stays 70 pixels above the bottom, so the buttons are never clicked. Only
        // points showing the hand cursor are clicked.
        for (int32_t y = r.y; y < r.y + r.h - 70 && !quit; y += 8)
            for (int32_t x = r.x; x < r.x + r.w && !quit; x += 8) {
                frame({.mouse_pos = {x, y}});
                if (f_.ctx()->io.mouse_cursor != tessel::Mouse_Cursor::Hand) continue;
                click({x, y});
                // True only when the click performed the "quit" shortcut of a link.
                quit = tessel::shortcut_performed(f_.ctx(), "quit");
            }
        EXPECT_EQ(quit, c.link) << c.message;
    }
}

}  // namespace
}  // namespace dialog_box
