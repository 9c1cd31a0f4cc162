#include "tessel/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tessel/harness/harness.h"
#include "tessel/layout.h"
#include "tessel/style_stack.h"
#include "tessel/tests/text_frames.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;
using tessel_harness::Harness;
using tessel_harness::Text_Step;
using Ranges = std::vector<Match_Range>;

TEST(Search_Match, WordsInAnyOrderAndTheirRanges) {
    const struct {
        const char* text;
        const char* query;
        bool matched;
        Ranges ranges;
    } cases[] = {
        {"Fire Emitter", "emit fire", true, {{0, 4}, {5, 9}}},
        {"Fire Emitter", "fire  emit", true, {{0, 4}, {5, 9}}},  // the empty word is ignored
        {"Fire Emitter", "", true, {}},
        {"Fire Emitter", "-_. ,", true, {}},
        {"my_node", "my_node", true, {{0, 2}, {3, 7}}},  // "_" separates the words
        {"\xc3\x89", "\xc3\xa9", false, {}},             // only ASCII letters fold
        {"Fire Emitter", "fire water", false, {}},
        // "a" lies inside the claim of "aa" first, then claims the next free one.
        {"aaa", "aa a", true, {{0, 2}, {2, 3}}},
        // A word found only inside a longer word's range still matches.
        {"Smoke", "smoke smo", true, {{0, 5}}},
    };
    for (const auto& c : cases) {
        const Search_Result r = search_match(c.text, c.query);
        EXPECT_EQ(r.matched, c.matched) << c.text << " / " << c.query;
        EXPECT_EQ(r.ranges, c.ranges) << c.text << " / " << c.query;
        EXPECT_EQ(r.score, 0);
    }
}

TEST(Fuzzy_Match, ScoresRankExactScatteredAndBackwardWords) {
    const struct {
        const char* text;
        const char* query;
        bool matched;
        int64_t score;
        Ranges ranges;
    } cases[] = {
        {"smoke emitter", "smo", true, 300 - 13, {{0, 3}}},
        {"smoke emitter", "smk", true, 300 - 10 - 13, {{0, 2}, {3, 4}}},  // one byte passed over
        {"smoke emitter", "smoke emit", true, 500 + 400 - 13, {{0, 5}, {6, 10}}},
        {"smoke emitter", "emit smoke", true, 400 + 500 - 50 - 13, {{0, 5}, {6, 10}}},  // found behind
        {"Smoke Emitter", "SMOKE", true, 500 - 13, {{0, 5}}},
        {"smoke", "smoke", true, 500 - 5, {{0, 5}}},  // shorter texts rank higher
        {"smoke emitter", "   ", true, 0, {}},
        {"smoke emitter", " \xe3\x80\x80", true, 0, {}},  // ideographic space is white space too
        {"smoke emitter", "smz", false, 0, {}},           // no "z" in the text at all
        {"abc", "ca", false, 0, {}},                      // letters present, wrong order
    };
    for (const auto& c : cases) {
        const Search_Result r = fuzzy_match(c.text, c.query);
        EXPECT_EQ(r.matched, c.matched) << c.text << " / " << c.query;
        EXPECT_EQ(r.score, c.score) << c.text << " / " << c.query;
        EXPECT_EQ(r.ranges, c.ranges) << c.text << " / " << c.query;
    }
}

TEST(Next_Cell_Visible, ARowOutsideTheClipIsConsumedOneInsideIsQueuedAgain) {
    Harness h;
    h.begin_frame({});
    Context* ctx = h.ctx();
    push_clip_rect(ctx, {0, 100, 800, 50}, false, 0);
    const Unit fill[] = {Unit::fill()};
    const Unit rows[] = {Unit::px(50)};
    push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
    layout_row(ctx, fill, rows, true);

    EXPECT_FALSE(next_cell_visible(ctx, Unit::px(0), Unit::px(0)));  // y 0..50, above the clip
    EXPECT_FALSE(next_cell_visible(ctx, Unit::px(0), Unit::px(0)));  // y 50..100 only touches it
    EXPECT_TRUE(next_cell_visible(ctx, Unit::px(0), Unit::px(0)));   // y 100..150
    EXPECT_EQ(ctx->layout_stack.back().rect_buf.count, 1);
    EXPECT_EQ(layout_next(ctx).y, 100);  // the caller's widget gets that very cell
    EXPECT_FALSE(next_cell_visible(ctx, Unit::px(0), Unit::px(0)));  // y 150..200
    EXPECT_FALSE(next_cell_visible(ctx, Unit::px(0), Unit::px(10)));  // y 200..250
    EXPECT_TRUE(next_cell_visible(ctx, Unit::px(0), Unit::px(110)));  // y 250..300, inside the widened clip
    pop_size(ctx);
    pop_clip_rect(ctx);
    h.end_frame();
}

// ---------------------------------------------------------------------------------------
// The checklist in scripted frames

constexpr std::array<int32_t, 2> IN_SEARCH_BOX{100, 11};
// The checklist is 460 wide; its buttons share the last 190 pixels of the toolbar.
constexpr std::array<int32_t, 2> ON_SELECT_ALL{300, 11};
constexpr std::array<int32_t, 2> ON_SELECT_NONE{420, 11};

class Checklist : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.font_loaded());
        for (int i = 0; i < 40; ++i)
            items.push_back({(i % 2 == 0 ? "Emitter " : "Collider ") + std::to_string(i), false});
        h.ctx()->lookup.active = true;
    }
    void frame(const Text_Step& step) {
        tessel_harness::run_text_frame(h, step, [&] {
            search_checklist(h.ctx(), items);
            return 0u;
        });
    }
    void click(std::array<int32_t, 2> at) {
        // The widget left lets go of the hover in the first frame, the next one takes it.
        frame({{.mouse_pos = at}});
        frame({{.mouse_pos = at}});
        frame({{.mouse_pos = at, .pressed = {Mouse_Button::Left}}});
        frame({{.mouse_pos = at, .released = {Mouse_Button::Left}}});
    }
    void type(const std::u32string& text) {
        click(IN_SEARCH_BOX);
        frame({{.mouse_pos = IN_SEARCH_BOX}, text});
    }
    // The check boxes and the icons drawn in the last frame.
    int64_t drawn_icons(std::string_view name) const {
        const std::vector<Lookup_Item>& items = h_ctx()->lookup.items;
        return std::count_if(items.begin(), items.end(), [&](const Lookup_Item& i) {
            return i.type == Lookup_Item_Type::Icon && i.str == name;
        });
    }
    int64_t drawn_checkboxes() const { return drawn_icons("checkbox_true") + drawn_icons("checkbox_false"); }
    std::vector<std::string> selected() const {
        std::vector<std::string> out;
        for (const Checklist_Item& i : items)
            if (i.selected) out.push_back(i.name);
        return out;
    }
    const Context* h_ctx() const { return const_cast<Harness&>(h).ctx(); }

    Harness h;
    std::vector<Checklist_Item> items;
};

TEST_F(Checklist, TypingNarrowsTheListInTheSameFrame) {
    frame({});
    const int64_t visible = drawn_checkboxes();
    EXPECT_GT(visible, 5);
    EXPECT_LT(visible, 12);  // the rest lie below the list's 200 pixels
    click(IN_SEARCH_BOX);
    frame({{.mouse_pos = IN_SEARCH_BOX}, U"r 1"});
    // The 13 names with an "r" and a "1" fill the list.
    EXPECT_EQ(drawn_checkboxes(), visible);
    frame({{.mouse_pos = IN_SEARCH_BOX}, U"3"});
    EXPECT_EQ(drawn_checkboxes(), 1);  // "Collider 13"
}

TEST_F(Checklist, SelectAllTakesTheMatchingItemsAlsoThoseOutOfView) {
    type(U"emit");
    EXPECT_LT(drawn_checkboxes(), 20);
    click(ON_SELECT_ALL);
    std::vector<std::string> expected;
    for (int i = 0; i < 40; i += 2) expected.push_back("Emitter " + std::to_string(i));
    EXPECT_EQ(selected(), expected);

    // "Select None" clears the matching ones only.
    items[1].selected = true;
    click(ON_SELECT_NONE);
    EXPECT_EQ(selected(), std::vector<std::string>{"Collider 1"});
}

TEST_F(Checklist, AnEmptySearchSelectsAllAndNoMatchSaysSo) {
    frame({});
    click(ON_SELECT_ALL);
    EXPECT_EQ(selected().size(), items.size());
    EXPECT_EQ(drawn_icons("attention_small"), 0);
    type(U"zzz");
    EXPECT_EQ(drawn_checkboxes(), 0);
    EXPECT_EQ(drawn_icons("attention_small"), 1);
}

}  // namespace
}  // namespace tessel
