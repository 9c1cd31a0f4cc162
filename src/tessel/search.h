#pragma once
// Searching lists: the word search that filters lists and menus, the fuzzy search that
// ranks the matches of pickers, the skip of rows outside the visible area, and the search
// checklist built on them.
//
//   Search_Result m = search_match("Fire Emitter", "emit fire");   // matched, two ranges
//   if (m.matched) draw_text_highlighted(ctx, rect, name, highlight_ranges(m.ranges), 0);
//
// Both searches fold only ASCII "A".."Z" to lower case; other bytes compare as they are.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tessel/context.h"
#include "tessel/text_variables.h"

namespace tessel {

struct Search_Result {
    std::vector<Match_Range> ranges;  // sorted by start; empty when nothing matched
    bool matched = false;
    int64_t score = 0;
};

// Every word of the query must occur in the text. Any byte of the query that is not an
// ASCII letter or digit and below 127 separates words, so a query without letters or
// digits matches every text with no ranges. The score is always 0.
Search_Result search_match(std::string_view text, std::string_view query);

// Every word of the query must occur in the text, or its letters in order with gaps.
// Scores rank the matches: 100 per letter of each word, 10 less per byte skipped inside a
// scattered word, 50 less for a word found only before the previous one, less the text's
// length (so shorter texts rank first).
Search_Result fuzzy_match(std::string_view text, std::string_view query);

// The ranges as the highlighted text draws them, on the temporary allocator.
std::span<const std::array<int32_t, 2>> highlight_ranges(std::span<const Match_Range> ranges);

// Takes the next layout cell; true (and queued again for the caller's next widget) when it
// overlaps the clip rectangle widened by the paddings, so long lists draw only the rows
// that can be seen while the layout still advances over all of them.
bool next_cell_visible(Context* ctx, Unit pad_x, Unit pad_y);

struct Checklist_Item {
    std::string name;
    bool selected = false;
};

// A search box, "Select All" and "Select None" for the items the search matches, and a
// scrolling list of check boxes for those items. The search text lives in the widget
// state under "#search_text" of the current id scope.
void search_checklist(Context* ctx, std::span<Checklist_Item> items);

}  // namespace tessel
