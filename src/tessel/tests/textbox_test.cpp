/*
 * Drives textbox_raw and textbox through a harness frame by frame, feeding mouse, keys, typed
 * text, click counts and dropped files through run_text_frame. It checks the result bits, the
 * Context's active id, the shared text edit state and what was drawn. A box is made active by a
 * hover, press and release inside it. While it is active, edits live in the edit state's text and
 * reach the target string only when the box commits, by Return, Escape, a click elsewhere or a
 * submit. Drawing is read from the lookup items and the decoded draw list primitives, and the
 * harness font's 10 px per code point makes positions predictable.
 */
#include "tessel/textbox.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tessel/clipboard.h"
#include "tessel/harness/harness.h"
#include "text_frames.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/renderer/draw_list.h"
#include "tessel/renderer/font.h"
#include "tessel/textbox_layout.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;
using tessel_harness::Harness;

// Fixed widget id, so active_id can be compared with it after each frame.
constexpr uint64_t ID = 0xB0C5;
constexpr Rect BOX{10, 10, 300, 40};
constexpr std::array<int32_t, 2> INSIDE{60, 30};

using Step = tessel_harness::Text_Step;

class Textbox : public ::testing::Test {
protected:
    Context* ctx() { return h_.ctx(); }
    Text_Edit_State& st() { return ctx()->text_edit_state; }

    uint32_t frame(const Step& step, uint64_t flags) {
        // Each call is one whole frame: the input is applied, the box is drawn with placeholder
        // "hint", then the frame is ended.
        return tessel_harness::run_text_frame(h_, step,
                                              [&] { return textbox_raw(ctx(), ID, BOX, &text_, "hint", flags); });
    }
    // Clicks into the box and releases: the box is active with its whole text selected.
    void activate(uint64_t flags) {
        // The first frame only hovers; press and release follow on separate frames.
        frame({.input = {.mouse_pos = INSIDE}}, flags);
        frame({.input = {.mouse_pos = INSIDE, .pressed = {Mouse_Button::Left}}}, flags);
        frame({.input = {.mouse_pos = INSIDE, .released = {Mouse_Button::Left}}}, flags);
    }
    // Moves away and clicks elsewhere.
    void leave(uint64_t flags) {
        const std::array<int32_t, 2> outside{700, 500};
        frame({.input = {.mouse_pos = outside}}, flags);
        // Press and release land in one frame, a full click outside that deactivates the box and
        // commits its text.
        frame({.input = {.mouse_pos = outside, .pressed = {Mouse_Button::Left}, .released = {Mouse_Button::Left}}},
              flags);
    }
    uint32_t key(Key k, uint64_t flags, std::vector<Modifier_Key> modifiers = {}) {
        // Keys are sent with the mouse kept over the box; the modifiers are held for that frame
        // only.
        return frame({.input = {.mouse_pos = INSIDE, .keys_pressed = {k}, .modifiers = modifiers}}, flags);
    }
    uint32_t type(std::u32string s, uint64_t flags, double dt = 1.0) {
        // dt is the frame's time step, one second unless given.
        return frame({.input = {.mouse_pos = INSIDE, .dt = dt}, .typed = s}, flags);
    }
    bool active() { return ctx()->active_id == ID; }

    Harness h_;
    std::string text_;
};

TEST_F(Textbox, ReturnCommitsASingleLineBoxAndBreaksTheLineOfAMultiLineOne) {
    struct Case {
        uint64_t flags;
        Key key;
        std::vector<Modifier_Key> modifiers;
        std::string text;
        bool submitted, still_active;
    };
    // Single-line boxes submit and deactivate on Return, Shift+Return or keypad Enter. A
    // multi-line box takes Return and keypad Enter as a newline and stays active. Ctrl+Return in a
    // multi-line box neither inserts nor submits here. Enter_Submits makes a multi-line box behave
    // like a single-line one.
    const Case cases[] = {
        {0, Key::Return, {}, "ab", true, false},
        {0, Key::Return, {Modifier_Key::Shift}, "ab", true, false},
        {0, Key::Kp_Enter, {}, "ab", true, false},
        {Multi_Line, Key::Return, {}, "ab\n", false, true},
        {Multi_Line, Key::Kp_Enter, {}, "ab\n", false, true},
        {Multi_Line, Key::Return, {Modifier_Key::Ctrl}, "ab", false, true},
        {Multi_Line | Enter_Submits, Key::Return, {}, "ab", true, false},
    };
    for (const Case& c : cases) {
        text_.clear();
        activate(c.flags);
        type(U"ab", c.flags);
        uint32_t r = key(c.key, c.flags, c.modifiers);
        EXPECT_EQ((r & Submitted) != 0, c.submitted) << c.flags << " " << int(c.key);
        EXPECT_EQ(active(), c.still_active) << c.flags << " " << int(c.key);
        // While the box is active its text lives only in the edit state; after a commit it is in
        // text_.
        EXPECT_EQ(c.still_active ? st().text : text_, c.text) << c.flags << " " << int(c.key);
        // Leaving between cases commits and deactivates, so the next activate starts fresh.
        leave(c.flags);
    }
}

TEST_F(Textbox, CtrlReturnSubmitsAndTheNextFrameEditsTheWholeCommittedText) {
    activate(0);
    type(U"abc", 0);
    // Ctrl+Return submits a single-line box and commits text_ while the box stays active.
    uint32_t r = key(Key::Return, 0, {Modifier_Key::Ctrl});
    EXPECT_TRUE(r & Submitted);
    EXPECT_EQ(text_, "abc");
    EXPECT_TRUE(active());
    frame({.input = {.mouse_pos = INSIDE}}, 0);
    // The frame after the submit begins the edit again: caret 3 after "abc", anchor 0, and no undo
    // history.
    EXPECT_EQ(st().id, ID);
    EXPECT_EQ(st().selection, (std::array<int64_t, 2>{3, 0}));
    EXPECT_TRUE(st().undo.empty());
}

TEST_F(Textbox, EscapeCommitsTheText) {
    text_ = "old";
    activate(0);
    type(U"new", 0);
    key(Key::Escape, 0);
    // Escape ends the edit by committing rather than reverting; this frame shows the box inactive.
    frame({.input = {.mouse_pos = INSIDE}}, 0);
    EXPECT_FALSE(active());
    EXPECT_EQ(text_, "new");
}

TEST_F(Textbox, KeyModifiersMustMatchExactly) {
    text_ = "ab";
    activate(0);
    type(U"x", 0);
    // Activation selects all of "ab", so typing x replaces it. Ctrl+Alt+Z carries an extra
    // modifier and is ignored, Ctrl+Z undoes back to "ab" and Ctrl+Y redoes. Shift+Backspace still
    // deletes the x.
    key(Key::Z, 0, {Modifier_Key::Ctrl, Modifier_Key::Alt});
    EXPECT_EQ(st().text, "x");
    key(Key::Z, 0, {Modifier_Key::Ctrl});
    EXPECT_EQ(st().text, "ab");
    key(Key::Y, 0, {Modifier_Key::Ctrl});
    EXPECT_EQ(st().text, "x");
    key(Key::Backspace, 0, {Modifier_Key::Shift});
    EXPECT_EQ(st().text, "");
}

TEST_F(Textbox, UpAndDownStepTheNumberAtTheCaretOfANumberStepBox) {
    text_ = "x 9";
    activate(Number_Step);
    key(Key::Home, Number_Step);
    // Home then two Rights put the caret on the 9, at byte 2.
    key(Key::Right, Number_Step);
    key(Key::Right, Number_Step);
    key(Key::Up, Number_Step);
    EXPECT_EQ(st().text, "x 10");
    // The carry grows the number to two digits and the selection widens over them: caret 2, anchor
    // 4.
    EXPECT_EQ(st().selection, (std::array<int64_t, 2>{2, 4}));
    key(Key::Down, Number_Step);
    key(Key::Down, Number_Step);
    EXPECT_EQ(st().text, "x 8");
    // Flags 0 drop Number_Step for this frame; the edit state stays, but Up now does nothing.
    key(Key::Up, 0);
    EXPECT_EQ(st().text, "x 8") << "a single-line box without the option ignores Up";
    leave(Number_Step);
    // Up with the caret at the end steps a "0" put there, only when that makes a number.
    for (const auto& [before, after] : {std::pair{"1.2.3", "1.2.3"}, {"--", "--"}, {"abc", "abc1"}, {"7", "71"}}) {
        text_ = before;
        activate(Number_Step);
        key(Key::End, Number_Step);
        key(Key::Up, Number_Step);
        EXPECT_EQ(st().text, after) << before;
        leave(Number_Step);
        // Leaving commits the stepped text into text_.
        EXPECT_EQ(text_, after) << before;
    }
}

TEST_F(Textbox, SelectionMovesAndTheClipboard) {
    std::string clipboard;
    // The io clipboard callbacks are pointed at a local string through udata, so cut and paste can
    // be read back.
    ctx()->io.udata = &clipboard;
    ctx()->io.set_clipboard = [](void* u, std::string_view s) { *static_cast<std::string*>(u) = s; };
    ctx()->io.get_clipboard = [](void* u) { return *static_cast<std::string*>(u); };
    text_ = "hello world";
    activate(0);
    key(Key::Left, 0);  // collapses the whole selection to its start
    EXPECT_EQ(st().selection, (std::array<int64_t, 2>{0, 0}));
    key(Key::Right, 0, {Modifier_Key::Ctrl, Modifier_Key::Shift});
    // Ctrl+Shift+Right extends the selection to the end of "hello": caret 5, anchor 0.
    EXPECT_EQ(st().selection, (std::array<int64_t, 2>{5, 0}));
    key(Key::X, 0, {Modifier_Key::Ctrl});
    EXPECT_EQ(clipboard, "hello");
    EXPECT_EQ(st().text, " world");
    // Ctrl+End puts the caret at the end, 6, so the paste appends and leaves the caret at 11.
    key(Key::End, 0, {Modifier_Key::Ctrl});
    key(Key::V, 0, {Modifier_Key::Ctrl});
    EXPECT_EQ(st().text, " worldhello");
    EXPECT_EQ(st().selection, (std::array<int64_t, 2>{11, 11}));
    const uint8_t colour[] = {1, 2, 3, 4};
    // After a clipboard entry of another type is set, here four bytes under the colour type id,
    // Ctrl+V inserts nothing.
    set_clipboard(ctx(), clipboard_type_id("colour"), colour);
    key(Key::V, 0, {Modifier_Key::Ctrl});
    EXPECT_EQ(st().text, " worldhello") << "a typed value is no text";
}

TEST_F(Textbox, APasswordNeverReachesTheClipboard) {
    std::string clipboard = "untouched";
    ctx()->io.udata = &clipboard;
    ctx()->io.set_clipboard = [](void* u, std::string_view s) { *static_cast<std::string*>(u) = s; };
    text_ = "secret";
    activate(Password);
    // Copy and cut both leave the clipboard string unchanged, and cut does not remove the selected
    // text either.
    key(Key::C, Password, {Modifier_Key::Ctrl});
    key(Key::X, Password, {Modifier_Key::Ctrl});
    EXPECT_EQ(clipboard, "untouched");
    EXPECT_EQ(st().text, "secret");
}

TEST_F(Textbox, DroppedFilesReplaceAnInactiveBoxAndInsertIntoAnActiveOne) {
    // The box is only hovered, never activated, before the drop.
    frame({.input = {.mouse_pos = INSIDE}}, Multi_Line);
    uint32_t r = frame({.input = {.mouse_pos = INSIDE}, .dropped = {"/a.vdb", "/b.vdb"}}, Multi_Line);
    // In an inactive multi-line box the dropped paths replace the text, one per line, and the
    // frame reports both Submitted and Changed.
    EXPECT_EQ(text_, "/a.vdb\n/b.vdb");
    EXPECT_EQ(r & (Submitted | Changed), Submitted | Changed);

    text_ = "x";
    activate(0);
    key(Key::End, 0);
    frame({.input = {.mouse_pos = INSIDE}, .dropped = {"/a.vdb", "/b.vdb"}}, 0);
    // In an active single-line box the expected text holds only the first path, inserted at the
    // caret.
    EXPECT_EQ(st().text, "x/a.vdb");
}

TEST_F(Textbox, TheClearButtonEmptiesTheTextAndIsAbsentWhileItIsEmpty) {
    // 5 px inside the right edge of BOX, where the clear button sits.
    const std::array<int32_t, 2> on_clear{BOX.x + BOX.w - 5, 30};
    text_ = "abc";
    frame({.input = {.mouse_pos = on_clear}}, Clear_Button);
    // Hovering the button while text is present shows the hand cursor.
    EXPECT_EQ(ctx()->io.mouse_cursor, Mouse_Cursor::Hand);
    frame({.input = {.mouse_pos = on_clear, .pressed = {Mouse_Button::Left}, .released = {Mouse_Button::Left}}},
          Clear_Button);
    // A click on the button empties text_ without activating the box.
    EXPECT_EQ(text_, "");
    EXPECT_FALSE(active());
    frame({.input = {.mouse_pos = on_clear}}, Clear_Button);
    // With the text empty the button is gone, and the same spot shows the text cursor.
    EXPECT_EQ(ctx()->io.mouse_cursor, Mouse_Cursor::I_Beam);
}

TEST_F(Textbox, ADoubleClickSelectsTheWordUnderTheMouse) {
    ASSERT_TRUE(h_.font_loaded());
    text_ = "foo.bar";
    activate(0);
    int32_t text_x = BOX.x + ctx()->style.size(Size_Id::Padding_X);
    // With 10 px per code point, text_x + 53 lies 3 px into the sixth character, the a of "bar" at
    // byte 5.
    std::array<int32_t, 2> over_a{text_x + 5 * 10 + 3, 30};  // inside the "a", nearer its left edge
    frame({.input = {.mouse_pos = over_a}}, 0);
    frame({.input = {.mouse_pos = over_a, .pressed = {Mouse_Button::Left}}, .click_count = 2}, 0);
    // A double click selects the whole word around that byte: caret 4, anchor 7, covering "bar".
    EXPECT_EQ(st().selection, (std::array<int64_t, 2>{4, 7}));
}

TEST_F(Textbox, ClicksInAPasswordNeverLandInsideACharacter) {
    ASSERT_TRUE(h_.font_loaded());
    std::string masked = handle_password_string("ab\xC3\xA9" "cd");
    // The mask keeps the byte length of 6. Each code point gives one star, and the second byte of
    // the two-byte character becomes a NUL, so byte offsets match the real text.
    EXPECT_EQ(masked, std::string("***\0**", 6));
    // Measured at 50 px, five glyphs of 10 each, with the NUL adding no width.
    EXPECT_EQ(tessel_renderer::measure_text(ctx()->style.font(Font_Id::Font), masked), 50.0f);

    text_ = "ab\xC3\xA9" "cd";
    activate(Password);
    int32_t text_x = BOX.x + ctx()->style.size(Size_Id::Padding_X);
    // Sweeps the mouse across the masked text every 2 px, with a full click at each spot.
    for (int32_t x = text_x; x < text_x + 60; x += 2) {
        frame({.input = {.mouse_pos = {x, 30}, .pressed = {Mouse_Button::Left}}}, Password);
        frame({.input = {.mouse_pos = {x, 30}, .released = {Mouse_Button::Left}}}, Password);
        // Byte 3 is the middle of the two-byte character, where no caret may land.
        EXPECT_NE(st().selection[0], 3) << "x " << x;
    }
}

// The texts drawn in the last frame, and how many glyph quads they made.
struct Drawn_Text {
    std::vector<std::string> texts;
    int glyphs = 0;
};
// Text items come from the lookup list, which these tests enable through lookup.active; glyphs are
// counted as textured rect primitives in the draw list.
Drawn_Text drawn_text(Harness& h) {
    Drawn_Text out;
    for (const Lookup_Item& item : h.ctx()->lookup.items)
        if (item.type == Lookup_Item_Type::Text) out.texts.emplace_back(item.str);
    for (const tessel_harness::Decoded_Primitive& p : tessel_harness::decode_primitives(*h.draw_list()))
        out.glyphs += p.kind == tessel_renderer::Prim_Kind::Rect_Textured;
    return out;
}

TEST_F(Textbox, APasswordIsDrawnAsOneStarPerCharacterActiveOrNotOnEveryLine) {
    ASSERT_TRUE(h_.font_loaded());
    ctx()->lookup.active = true;
    const std::string masked("***\0**", 6);
    text_ = "ab\xC3\xA9" "cd";
    for (uint64_t flags : {uint64_t(Password), uint64_t(Password | Multi_Line)}) {
        frame({.input = {.mouse_pos = {700, 500}}}, flags);
        Drawn_Text inactive = drawn_text(h_);
        if (flags & Multi_Line) {
            // The lookup text is checked only for the multi-line box; the glyph count holds for
            // both.
            EXPECT_EQ(inactive.texts, std::vector<std::string>{masked});
        }
        // Five glyphs for six bytes: the NUL in the mask draws none.
        EXPECT_EQ(inactive.glyphs, 5) << flags;
        activate(flags);
        // One more frame after activation draws the box in its active state.
        frame({.input = {.mouse_pos = INSIDE}}, flags);
        Drawn_Text active = drawn_text(h_);
        EXPECT_EQ(active.texts, std::vector<std::string>{masked}) << flags;
        EXPECT_EQ(active.glyphs, 5) << flags;
        leave(flags);
    }
}

TEST_F(Textbox, ALongLineScrollsToKeepTheCaretVisible) {
    ASSERT_TRUE(h_.font_loaded());
    activate(0);
    type(std::u32string(60, U'w'), 0);  // 600 pixels in a 300 pixel box
    int32_t padding = ctx()->style.size(Size_Id::Padding_X);
    // The caret sits 600 px after the text origin, which the scroll shifts left.
    int32_t caret_x = BOX.x + padding - st().scroll[0] + 600;
    EXPECT_GT(st().scroll[0], 0);
    // After scrolling, the caret plus padding still lies within the box's right edge.
    EXPECT_LE(caret_x + padding, BOX.x + BOX.w);
    int32_t scrolled = st().scroll[0];
    key(Key::Left, 0);
    // Left moves the caret by one character, still on screen, so the scroll stays put.
    EXPECT_EQ(st().scroll[0], scrolled) << "the caret is still visible";
    key(Key::Home, 0);
    // Home takes the caret to 0 and the scroll back to the start.
    EXPECT_EQ(st().scroll[0], 0);
}

// The left edges and colours of the glyph quads drawn in the last frame.
std::vector<std::pair<float, Color>> glyph_quads(Harness& h) {
    std::vector<std::pair<float, Color>> out;
    for (const tessel_harness::Decoded_Primitive& p : tessel_harness::decode_primitives(*h.draw_list())) {
        if (p.kind != tessel_renderer::Prim_Kind::Rect_Textured) continue;
        const auto& r = tessel_harness::record_of<tessel_renderer::Rect_Textured_Record>(*h.draw_list(), p);
        out.emplace_back(r.position.x, r.color);
    }
    return out;
}

TEST_F(Textbox, InactiveTextAndPlaceholderAreAlignedShortenedAndDimmed) {
    ASSERT_TRUE(h_.font_loaded());
    const int32_t padding = ctx()->style.size(Size_Id::Padding_X);
    const std::string long_text(40, 'w');  // 400 px in a 300 px box
    struct Case {
        std::string text;
        uint64_t flags;
        size_t glyphs;
        float shift;  // of the first glyph against the same text drawn from the left
        bool dim;
    };
    // An empty box draws its placeholder "hint", 4 glyphs, in the dim colour. "abc" fits, so right
    // alignment still draws it where left alignment does. With No_Ellipsis a 400 px text keeps all
    // 40 glyphs. Right aligned, it starts 300 - 400 - 2 * padding px from its left-aligned place,
    // a negative shift.
    const std::vector<Case> cases = {
        {"", 0, 4, 0, true},  // the placeholder "hint"
        {"", Multi_Line, 4, 0, true},
        {"abc", Align_Right, 3, 0, false},  // fits: right alignment is dropped
        {long_text, No_Ellipsis, 40, 0, false},
        {long_text, No_Ellipsis | Align_Right, 40, float(BOX.w - 400 - 2 * padding), false},
    };
    for (const Case& c : cases) {
        text_ = c.text;
        // The same text drawn without Align_Right gives the reference left edge that the shift is
        // measured from.
        frame({.input = {.mouse_pos = {700, 500}}}, c.flags & ~uint64_t(Align_Right));
        const float left = glyph_quads(h_).empty() ? 0 : glyph_quads(h_).front().first;
        frame({.input = {.mouse_pos = {700, 500}}}, c.flags);
        const std::vector<std::pair<float, Color>> quads = glyph_quads(h_);
        ASSERT_EQ(quads.size(), c.glyphs) << c.text << " " << c.flags;
        EXPECT_EQ(quads.front().first - left, c.shift) << c.text << " " << c.flags;
        const Color want = ctx()->style.color(c.dim ? Color_Id::Text_Dim : Color_Id::Text);
        EXPECT_EQ(quads.front().second.r, want.r) << c.text << " " << c.flags;
        EXPECT_EQ(quads.front().second.a, want.a) << c.text << " " << c.flags;
    }
    text_ = long_text;
    frame({.input = {.mouse_pos = {700, 500}}}, 0);
    // Without No_Ellipsis the long text is cut short.
    EXPECT_LT(glyph_quads(h_).size(), 40u) << "a text too long for the box ends in an ellipsis";

    text_.clear();
    activate(0);
    frame({.input = {.mouse_pos = INSIDE}}, 0);
    EXPECT_EQ(glyph_quads(h_).size(), 4u) << "an empty active box shows its placeholder";
}

TEST_F(Textbox, AMultiLineBoxWrapsItsWordsActiveOrNot) {
    ASSERT_TRUE(h_.font_loaded());
    ctx()->lookup.active = true;
    const int32_t padding = ctx()->style.size(Size_Id::Padding_X);
    const Rect narrow{10, 10, 2 * padding + 120, 80};  // "aaaa bbbb " fits, "cccc" does not
    text_ = "aaaa bbbb cccc";
    auto run = [&](std::array<int32_t, 2> mouse, std::vector<Mouse_Button> pressed) {
        tessel_harness::run_text_frame(h_, {.input = {.mouse_pos = mouse, .pressed = pressed}},
                                       [&] { return textbox_raw(ctx(), ID, narrow, &text_, "", Multi_Line); });
    };
    run({700, 500}, {});
    // The inactive box wraps at the space, and the drawn first line loses its trailing space.
    EXPECT_EQ(drawn_text(h_).texts, (std::vector<std::string>{"aaaa bbbb", "cccc"}));

    // Into the second line: between the first two "c".
    const Textbox_Geometry g = textbox_geometry(ctx(), narrow, narrow, true, false);
    // y is half a line into the second line.
    const std::array<int32_t, 2> second{narrow.x + padding + 15, narrow.y + g.padding_y + g.line_px * 3 / 2};
    run(second, {});
    run(second, {Mouse_Button::Left});
    ASSERT_TRUE(active());
    // "cccc" begins at byte 10, so 11 is just after its first c.
    EXPECT_EQ(st().selection[0], 11);
    run(second, {});
    // Once active, the box still wraps the same way.
    EXPECT_EQ(drawn_text(h_).texts, (std::vector<std::string>{"aaaa bbbb", "cccc"}));
}

TEST_F(Textbox, AnAutoSizedBoxGrowsItsCellToItsLines) {
    ASSERT_TRUE(h_.font_loaded());
    text_ = "a\nb\nc\nd";
    Rect grown{}, next{};
    tessel_harness::run_text_frame(h_, {}, [&] {
        // textbox places itself in the next layout cell, and last_rect reads back the cell it
        // used.
        uint32_t result = textbox(ctx(), &text_, "", Multi_Line | Auto_Size);
        grown = ctx()->last_rect;
        next = layout_next(ctx());
        return result;
    });
    const Textbox_Geometry g = textbox_geometry(ctx(), grown, grown, true, false);
    // Four lines: the cell height is 4 line heights plus vertical padding on both sides.
    EXPECT_EQ(grown.h, 4 * g.line_px + 2 * g.padding_y);
    EXPECT_GE(next.y, grown.y + grown.h) << "the next cell comes below the grown box";
}

TEST_F(Textbox, AnActiveSquareBoxIsOutlinedAndStaysReadable) {
    // While active, a Square_Corners box is outlined with accent strips, and a rounded box draws
    // no accent rect.
    for (uint64_t flags : {uint64_t(Square_Corners), uint64_t(0)}) {
        text_ = "value";
        activate(flags);
        frame({.input = {.mouse_pos = INSIDE}}, flags);
        const Color accent = ctx()->style.color(Color_Id::Accent);
        int covering = 0, strips = 0;
        for (const tessel_harness::Decoded_Primitive& p : tessel_harness::decode_primitives(*h_.draw_list())) {
            if (p.kind != tessel_renderer::Prim_Kind::Rect) continue;
            const auto& r = tessel_harness::record_of<tessel_renderer::Rect_Record>(*h_.draw_list(), p);
            if (r.color.r != accent.r || r.color.g != accent.g || r.color.b != accent.b || r.color.a != accent.a)
                continue;
            // An accent fill the size of the whole box would cover the text; none is expected.
            covering += r.size.x == BOX.w && r.size.y == BOX.h;
            // Rects at most 1 px thick are outline edges; the square box expects four, one per
            // side.
            strips += r.size.x <= 1 || r.size.y <= 1;
        }
        EXPECT_EQ(covering, 0) << flags;
        EXPECT_EQ(strips, flags ? 4 : 0) << flags;
        leave(flags);
    }
}

}  // namespace
}  // namespace tessel
