/*
 * Tests number clamping and the number fields. A table checks how clamp_number treats NaN, equal
 * bounds and the No_Min_Clamp and No_Max_Clamp bits. Two fixtures drive number_field and
 * number_textbox through frames of clicking, typing and pressing Return. Parsed text is written
 * back only when the edit ends. Text that does not parse leaves the value unchanged and keeps the
 * edit open with the error flag set.
 */
#include "tessel/number_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tessel/harness/harness.h"
#include "tessel/options.h"
#include "tessel/textbox.h"
#include "text_frames.h"

namespace tessel {
namespace {

using tessel_harness::Harness;
using tessel_harness::Text_Step;

constexpr std::array<int32_t, 2> INSIDE{30, 20};  // in the first layout cell
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(Number_Clamp, TheRangeRule) {
    struct Case {
        double value, min, max;
        uint64_t flags;
        double expected;
    };
    // From the rows: NaN becomes max, or min when No_Max_Clamp is set. When min is not below max
    // (150 in 0..0, -7 in 3..3), the value passes through unclamped.
    const Case cases[] = {
        {NaN, 0, 1, 0, 1},
        {NaN, 0, 1, No_Max_Clamp, 0},
        {150, 0, 100, 0, 100},
        {150, 0, 100, No_Max_Clamp, 150},
        {150, 0, 0, 0, 150},
        {-7, 3, 3, 0, -7},
        {15, 0, 10, No_Max_Clamp, 15},
        {-5, 0, 10, No_Max_Clamp, 0},
        // Options above the lower clamp's own bit leave the lower clamp on.
        {-5, 0, 10, No_Max_Clamp | Multi_Line, 0},
        {15, 0, 10, No_Max_Clamp | Multi_Line, 15},
        {-5, 0, 10, No_Min_Clamp, -5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clamp_number(c.value, c.min, c.max, c.flags), c.expected)
            << c.value << " in " << c.min << ".." << c.max << " flags " << c.flags;
}

class Number_Field : public ::testing::Test {
protected:
    Context* ctx() { return h_.ctx(); }
    // Runs one harness frame with the step's input and typed text around number_field over value_,
    // with range -1e9..1e9. Returns the field's result flags.
    uint32_t frame(const Text_Step& step) {
        return tessel_harness::run_text_frame(h_, step, [&] {
            return number_field(ctx(), "##n", &value_, -1e9, 1e9, string_conversion::float_converter, 0);
        });
    }
    // One hover frame, then a press and release in a single frame on the field, which starts the
    // text edit.
    void click() {
        frame({.input = {.mouse_pos = INSIDE}});
        frame({.input = {.mouse_pos = INSIDE, .pressed = {Mouse_Button::Left}, .released = {Mouse_Button::Left}}});
    }
    // Clicks, types in a separate frame, then presses Return. Returns the flags from the Return
    // frame, where the edit ends.
    uint32_t commit(std::u32string typed) {
        click();
        frame({.input = {.mouse_pos = INSIDE}, .typed = typed});
        return frame({.input = {.mouse_pos = INSIDE, .keys_pressed = {Key::Return}}});
    }

    Harness h_;
    double value_ = 5;
};

TEST_F(Number_Field, TypedTextIsParsedWhenTheEditEnds) {
    struct Case {
        std::u32string typed;
        double expected;
    };
    // Parsing keeps the leading number or expression and ignores trailing words: "3 of 10" gives 3
    // and "2*4 per frame" gives 8.
    const Case cases[] = {{U"1e3", 1000}, {U"3 of 10", 3}, {U"2*4 per frame", 8}, {U"-2.5", -2.5}};
    for (const Case& c : cases) {
        // Reset so that each row starts from the same value.
        value_ = 5;
        uint32_t r = commit(c.typed);
        EXPECT_EQ(value_, c.expected) << std::string(c.typed.begin(), c.typed.end());
        EXPECT_TRUE(r & Submitted);
        EXPECT_FALSE(ctx()->text_edit_state.error);
    }
}

TEST_F(Number_Field, AnEmptyTextGivesZero) {
    click();
    // After the click, Backspace leaves the text empty, and an empty text commits as 0.
    frame({.input = {.mouse_pos = INSIDE, .keys_pressed = {Key::Backspace}}});
    frame({.input = {.mouse_pos = INSIDE, .keys_pressed = {Key::Return}}});
    EXPECT_EQ(value_, 0);
}

TEST_F(Number_Field, UnparsableTextKeepsEditingWithTheErrorSet) {
    commit(U"abc");
    EXPECT_EQ(value_, 5);
    EXPECT_TRUE(ctx()->text_edit_state.error);
    // One more frame shows the field still active, still owning the edit, and keeping the typed
    // text.
    frame({.input = {.mouse_pos = INSIDE}});
    EXPECT_NE(ctx()->text_edit_state.id, 0u);
    EXPECT_EQ(ctx()->active_id, ctx()->text_edit_state.id);
    EXPECT_EQ(ctx()->text_edit_state.text, "abc");
}

TEST(Number_Textbox, AnEmptyTextGivesZeroAndTheRangeHolds) {
    Harness h;
    // An __int128 value with its own format and parse callbacks. The range -10..100 is applied
    // when the edit is committed.
    __int128 value = 42;
    auto format = [](const __int128* v, void*) { return std::string(format_i128("%d", *v)); };
    auto parse = [](std::string_view text, void*) { return parse_i128(text); };
    auto frame = [&](const Text_Step& step) {
        return tessel_harness::run_text_frame(
            h, step, [&] { return number_textbox(h.ctx(), "##i", &value, -10, 100, format, parse, nullptr, 0); });
    };
    // The key and the typed text arrive in the same frame. Key::Invalid is passed where only text
    // is typed.
    auto commit = [&](std::u32string typed, Key key) {
        frame({.input = {.mouse_pos = INSIDE}});
        frame({.input = {.mouse_pos = INSIDE, .pressed = {Mouse_Button::Left}, .released = {Mouse_Button::Left}}});
        frame({.input = {.mouse_pos = INSIDE, .keys_pressed = {key}}, .typed = typed});
        frame({.input = {.mouse_pos = INSIDE, .keys_pressed = {Key::Return}}});
    };
    commit(U"", Key::Backspace);
    EXPECT_EQ(value, 0);
    // 250 is above the maximum of 100, so it clamps to 100.
    commit(U"250", Key::Invalid);
    EXPECT_EQ(value, 100);
    commit(U"x", Key::Invalid);
    EXPECT_EQ(value, 100);
    EXPECT_TRUE(h.ctx()->text_edit_state.error);
}

}  // namespace
}  // namespace tessel
