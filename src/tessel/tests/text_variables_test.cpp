#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tessel/text_variables.h"

namespace tessel {
namespace {

TEST(ReplaceVariables, ExpandsNestedValuesAndKeepsUnknownTokens) {
    struct Case {
        std::string text;
        Variables variables;
        std::string expected;
    };
    const Case cases[] = {
        {"$(a)", {{"$(a)", "x$(b)"}, {"$(b)", "y"}}, "xy"},
        {"$(p)/$(p)_$(nothing)", {{"$(p)", "smoke"}}, "smoke/smoke_$(nothing)"},
        {"$(a)", {}, "$(a)"},
        // a key that is not a "$(...)" token is replaced all the same
        {"a.b.c", {{".", "_"}}, "a_b_c"},
        // a value holding its own key: one level per pass, eight passes, then it stops
        {"$(a)", {{"$(a)", "a$(a)"}}, "aaaaaaaa$(a)"},
    };
    for (const Case& c : cases) EXPECT_EQ(replace_variables(c.text, c.variables), c.expected) << c.text;
}

TEST(CheckWord, ExactAndScatteredMatches) {
    struct Case {
        std::string text, word;
        int start;
        int score;
        bool matched;
        std::vector<Match_Range> appended;
    };
    const Case cases[] = {
        {"xxabcxx", "abc", 0, 300, true, {{2, 5}}},
        {"abc", "ac", 0, 190, true, {{0, 1}, {2, 3}}},
        {"abc", "ca", 0, 0, false, {}},
        {"abc", "", 1, 0, true, {{1, 1}}},
        // bytes before the first matching one count as passed over
        {"zzabzc", "abc", 0, 270, true, {{2, 4}, {5, 6}}},
        // only the text from `start` on takes part
        {"abcabc", "abc", 1, 300, true, {{3, 6}}},
        {"ABC", "abc", 0, 0, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<Match_Range> ranges = {{-5, -4}};
        const Word_Match m = check_word(ranges, c.text, c.word, c.start);
        EXPECT_EQ(m.score, c.score) << c.word << " in " << c.text;
        EXPECT_EQ(m.matched, c.matched) << c.word << " in " << c.text;
        std::vector<Match_Range> expected = {{-5, -4}};
        expected.insert(expected.end(), c.appended.begin(), c.appended.end());
        EXPECT_EQ(ranges, expected) << c.word << " in " << c.text;
    }
}

TEST(RangeLess, SortsByStart) {
    std::vector<Match_Range> ranges = {{5, 6}, {0, 9}, {2, 3}};
    std::sort(ranges.begin(), ranges.end(), range_less);
    EXPECT_EQ(ranges, (std::vector<Match_Range>{{0, 9}, {2, 3}, {5, 6}}));
}

}  // namespace
}  // namespace tessel
