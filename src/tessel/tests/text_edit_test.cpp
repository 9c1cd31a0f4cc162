/*
 * Drives the text edit state directly, without widgets: beginning an edit, inserting, deleting,
 * undo and redo, caret moves by character and word, and stepping the number at the caret. A
 * fixture owns a Context whose current_time starts at 100 and is advanced by hand, because undo
 * grouping depends on the time between edits. The edit state holds a pointer back to that Context.
 * Changes stay in the state's text until committed into the target string, and undo and redo are
 * one function with the two stacks swapped.
 */
#include "tessel/text_edit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tessel {
namespace {

class Text_Edit : public ::testing::Test {
protected:
    void SetUp() override {
        ctx_ = std::make_unique<Context>();
        ctx_->current_time = 100.0;
        // Links the state to the fixture's Context, as create_context does for a real one.
        st().ctx = ctx_.get();
    }
    Text_Edit_State& st() { return ctx_->text_edit_state; }
    void begin(std::string* target) { text_edit_begin(ctx_.get(), &st(), 1, target); }
    // Types at the caret the way the text box does, after `wait` seconds.
    void type(std::string_view s, double wait) {
        ctx_->current_time += wait;
        text_edit_insert(&st(), st().selection[0], s);
        // The helper places the caret itself just past the inserted bytes, e.g. caret 1 plus "a"
        // gives {2, 2}.
        int64_t caret = st().selection[0] + static_cast<int64_t>(s.size());
        st().selection = {caret, caret};
    }
    void undo() { text_edit_undo(&st(), &st().undo, &st().redo); }
    // Redo is undo with the stacks swapped: it takes from redo and records the reverse onto undo.
    void redo() { text_edit_undo(&st(), &st().redo, &st().undo); }

    std::unique_ptr<Context> ctx_;
};

TEST_F(Text_Edit, BeginSelectsTheWholeTextWithTheCaretAtItsEndAndCommitsAnEditInProgress) {
    std::string first = "first", second = "two";
    begin(&first);
    // With the whole text selected, deleting left clears it; the next begin commits that empty
    // text into first.
    text_edit_delete(&st(), Text_Edit_Move::Left);
    text_edit_begin(ctx_.get(), &st(), 2, &second);
    EXPECT_EQ(first, "");
    EXPECT_EQ(st().text, "two");
    EXPECT_EQ(st().id, 2u);
    // selection holds caret then anchor, so {3, 0} is the caret after "two" with all of it
    // selected.
    EXPECT_EQ(st().selection, (std::array<int64_t, 2>{3, 0}));
    EXPECT_TRUE(st().undo.empty());
}

TEST_F(Text_Edit, ChangesWithinAThirdOfASecondAreOneUndoStep) {
    std::string s = "x";
    begin(&s);
    st().selection = {1, 1};
    type("a", 1.0);
    // Gaps of 0.1 s fall inside the third-of-a-second window, so b and c join the step that a
    // began.
    type("b", 0.1);
    type("c", 0.1);
    EXPECT_EQ(st().text, "xabc");
    undo();
    EXPECT_EQ(st().text, "x");
    EXPECT_TRUE(st().undo.empty());

    type("a", 1.0);
    // 0.5 s is past the window, so b starts a new undo step.
    type("b", 0.5);
    undo();
    EXPECT_EQ(st().text, "xa");
    undo();
    EXPECT_EQ(st().text, "x");
}

TEST_F(Text_Edit, UndoThenRedoRestoresTextAndSelectionAndAnEditEmptiesRedo) {
    std::string s = "hello";
    begin(&s);
    type("A", 1.0);  // replaces nothing: the caret is at the end
    st().selection = {2, 4};
    ctx_->current_time += 1.0;
    // {2, 4} covers "ll"; a selection is removed whole, whatever the move.
    text_edit_delete(&st(), Text_Edit_Move::Left);
    EXPECT_EQ(st().text, "heoA");
    undo();
    EXPECT_EQ(st().text, "helloA");
    EXPECT_EQ(st().selection, (std::array<int64_t, 2>{2, 4}));
    redo();
    EXPECT_EQ(st().text, "heoA");
    // Redo leaves a collapsed caret where the removed range began.
    EXPECT_EQ(st().selection, (std::array<int64_t, 2>{2, 2}));
    undo();
    ASSERT_EQ(st().redo.size(), 1u);
    // Even a delete of nothing counts as an edit.
    st().selection = {0, 0};
    text_edit_delete(&st(), Text_Edit_Move::Left);
    EXPECT_TRUE(st().redo.empty());
    EXPECT_EQ(st().text, "helloA");
}

TEST_F(Text_Edit, WordMovesStopAtClassChanges) {
    struct Case {
        std::string text;
        int64_t pos;
        Text_Edit_Move move;
        int64_t expected;
    };
    // From 12 the move stops at 9, the start of "baz". From 4 it stops at 3, before the dot, which
    // is its own class. From 7 rightwards it crosses the spaces and "baz" to 12. The underscore
    // counts with letters, and the two-byte character in the last case counts with the a.
    const Case cases[] = {
        {"foo.bar  baz", 12, Text_Edit_Move::Word_Left, 9},
        {"foo.bar  baz", 4, Text_Edit_Move::Word_Left, 3},
        {"foo.bar  baz", 0, Text_Edit_Move::Word_Right, 3},
        {"foo.bar  baz", 7, Text_Edit_Move::Word_Right, 12},
        {"my_name", 7, Text_Edit_Move::Word_Left, 0},
        {"   ", 3, Text_Edit_Move::Word_Left, 0},
        {"a\xC3\xA9", 3, Text_Edit_Move::Word_Left, 0},
    };
    for (const Case& c : cases) {
        st().text = c.text;
        EXPECT_EQ(text_edit_translate(&st(), c.pos, c.move), c.expected) << c.text << " from " << c.pos;
    }
}

TEST_F(Text_Edit, CharacterMovesNeverStopInsideAUtf8Character) {
    st().text = "a\xC3\xA9\xE2\x82\xAC" "b";  // a, é (2 bytes), € (3 bytes), b
    const int64_t starts[] = {0, 1, 3, 6, 7};
    for (size_t i = 1; i < std::size(starts); ++i) {
        EXPECT_EQ(text_edit_translate(&st(), starts[i], Text_Edit_Move::Left), starts[i - 1]);
        EXPECT_EQ(text_edit_translate(&st(), starts[i - 1], Text_Edit_Move::Right), starts[i]);
    }
    EXPECT_EQ(text_edit_translate(&st(), 0, Text_Edit_Move::Left), 0);
    EXPECT_EQ(text_edit_translate(&st(), 7, Text_Edit_Move::Right), 7);
    // A position past the end is clamped to the end, 7, then steps back over b to 6.
    EXPECT_EQ(text_edit_translate(&st(), 99, Text_Edit_Move::Left), 6);

    st().selection = {6, 6};
    // Deleting left of the € removes all three of its bytes, leaving the caret at 3.
    text_edit_delete(&st(), Text_Edit_Move::Left);
    EXPECT_EQ(st().text, "a\xC3\xA9" "b");
    EXPECT_EQ(st().selection, (std::array<int64_t, 2>{3, 3}));
}

TEST_F(Text_Edit, StepNumberChangesTheDigitAtTheCaretScaledToItsPlace) {
    struct Case {
        std::string text;
        std::array<int64_t, 2> selection;  // caret, anchor
        double step;
        std::string expected;
        std::array<int64_t, 2> expected_selection;
    };
    // Caret 4 and anchor 3 in "0.95" mark the 5 in the hundredths place, so the step adds 0.01;
    // "12.345" with the caret on the 4 likewise becomes 12.355 with that digit selected. "9"
    // becomes "10" and the selection widens over both digits. With the caret at the end, as in
    // "abc", a 0 is put there and stepped to 1.
    const Case cases[] = {
        {"9", {0, 0}, 1, "10", {0, 2}},
        {"0.95", {4, 3}, 1, "0.96", {4, 3}},
        {"12.345", {4, 4}, 1, "12.355", {4, 5}},
        {"-1", {1, 1}, 1, "0", {1, 1}},
        {"x = 3", {4, 4}, -1, "x = 2", {4, 5}},
        {"abc", {3, 3}, 1, "abc1", {3, 4}},
        // Not a number: nothing changes, not even by the "0" a caret at the end steps.
        {"-1", {0, 0}, 1, "-1", {0, 0}},
        {"abc", {0, 0}, 1, "abc", {0, 0}},
        {"1.2.3", {5, 5}, 1, "1.2.3", {5, 5}},
        {"--", {2, 2}, -1, "--", {2, 2}},
    };
    for (const Case& c : cases) {
        std::string s = c.text;
        begin(&s);
        ctx_->current_time += 1.0;
        st().selection = c.selection;
        text_edit_step_number(&st(), c.step);
        EXPECT_EQ(st().text, c.expected) << c.text;
        EXPECT_EQ(st().selection, c.expected_selection) << c.text;
        if (st().text != c.text) {
            undo();
            // A whole step, even one that widens 9 to 10, undoes as a single step.
            EXPECT_EQ(st().text, c.text) << "one undo step";
        } else {
            EXPECT_TRUE(st().undo.empty()) << c.text;
        }
        st().id = 0;  // s goes out of scope: nothing to commit into
    }
}

TEST_F(Text_Edit, ApplyLeavesAnUnchangedStringAlone) {
    std::string s = "same";
    begin(&s);
    const char* before = s.data();
    text_edit_apply(&st());
    // Same buffer pointer: the unchanged text is not assigned back to the target.
    EXPECT_EQ(s.data(), before);
    type("!", 1.0);
    text_edit_apply(&st());
    // Once changed, the text is written to the target.
    EXPECT_EQ(s, "same!");
}

}  // namespace
}  // namespace tessel
