/*
 * Matches item names against a search query and draws a searchable checklist. search_match
 * requires every query word, split at non-word bytes, to occur in the lower-cased text, and claims
 * non-overlapping ranges for highlighting. fuzzy_match scores words matched in query order through
 * check_word and merges touching ranges. Short texts and word lists stay in stack buffers; longer
 * ones go to the temporary allocator. search_checklist keeps the query in state, draws a search
 * toolbar, then a panel of striped, highlighted rows for the matches only.
 */
#include "tessel/search.h"

#include <algorithm>
#include <cmath>

#include "runtime/context.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/renderer/font.h"
#include "tessel/splitter.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/textbox.h"

namespace tessel {

namespace {

// Only ASCII A-Z are lowered; every other byte, including parts of UTF-8 sequences, passes
// unchanged.
char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Room for n values: in `local` when they fit, else on the temporary allocator. Lists
// match every item every frame: short texts stay on the stack and in the cache.
template <typename T, size_t N>
std::span<T> scratch(std::array<T, N>& local, size_t n) {
    // With N = 256, a 256-byte text uses local and a 257-byte one goes to the temporary allocator.
    return n <= N ? std::span<T>(local.data(), n) : runtime::temp_allocator().alloc_array<T>(n);
}

using Text_Buffer = std::array<char, 256>;

// A lower-cased copy in `buffer` or on the temporary allocator.
std::string_view lowered(std::string_view text, Text_Buffer& buffer) {
    // The returned view points into buffer or temporary memory, so it is valid only while that
    // storage is.
    std::span<char> out = scratch(buffer, text.size());
    std::transform(text.begin(), text.end(), out.begin(), lower_ascii);
    return {out.data(), out.size()};
}

bool is_word_byte(char c) {
    const auto b = uint8_t(c);
    // Bytes 127 and above count as word bytes, so every byte of a multibyte UTF-8 character stays
    // inside a word. Punctuation and control bytes are separators.
    return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b >= 127;
}

using Word_Buffer = std::array<std::string_view, 32>;

// The pieces between single spaces, empty ones included, in `buffer` or on the temporary
// allocator.
std::span<std::string_view> split_at_spaces(std::string_view text, Word_Buffer& buffer) {
    // There are spaces + 1 pieces: "a  b" has two spaces and gives "a", "" and "b".
    std::span<std::string_view> words = scratch(buffer, size_t(std::count(text.begin(), text.end(), ' ')) + 1);
    size_t n = 0, from = 0;
    for (size_t at; (at = text.find(' ', from)) != std::string_view::npos; from = at + 1)
        words[n++] = text.substr(from, at - from);
    // The remainder after the last space, possibly empty, fills the last slot.
    words[n] = text.substr(from);
    return words;
}

bool is_white_space(char32_t r) {
    return (r >= 0x09 && r <= 0x0D) || r == 0x20 || r == 0x85 || r == 0xA0 || r == 0x1680 ||
           (r >= 0x2000 && r <= 0x200A) || r == 0x2028 || r == 0x2029 || r == 0x202F || r == 0x205F || r == 0x3000;
}

// The text without Unicode white space at either end.
std::string_view trim_white_space(std::string_view text) {
    // begin starts past the end and end starts at 0. Text that is all white space, or empty, keeps
    // begin >= end and gives an empty view.
    size_t begin = text.size(), end = 0;
    for (size_t i = 0; i < text.size();) {
        const tessel_renderer::Decoded_Rune d = tessel_renderer::decode_utf8(text.substr(i));
        // A decode length of 0 or less still advances one byte, so malformed UTF-8 cannot stall
        // the loop.
        const size_t length = size_t(std::max(d.length, 1));
        if (!is_white_space(d.rune)) {
            begin = std::min(begin, i);
            end = i + length;
        }
        i += length;
    }
    return begin < end ? text.substr(begin, end - begin) : std::string_view{};
}

// Claims the occurrences of the word left to right that overlap no claimed range.
void claim_occurrences(std::vector<Match_Range>& ranges, std::string_view haystack, std::string_view word) {
    // An occurrence that overlaps a claimed range resumes the search at that range's end. In
    // "abcab" with 1-4 claimed, "ab" at 0 overlaps, so the search jumps to 4 and claims nothing.
    size_t from = 0;
    for (size_t at; (at = haystack.find(word, from)) != std::string_view::npos;) {
        const Match_Range candidate{int(at), int(at + word.size())};
        const auto overlapping = std::find_if(ranges.begin(), ranges.end(), [&](const Match_Range& r) {
            return candidate.start < r.end && r.start < candidate.end;
        });
        if (overlapping != ranges.end()) {
            from = size_t(overlapping->end);
        } else {
            ranges.push_back(candidate);
            from = at + word.size();
        }
    }
}

}  // namespace

// Query bytes that are not word bytes become spaces, so "foo-bar" looks for "foo" and "bar". Words
// sort longest first, so long words claim their ranges before shorter words inside them. Any
// missing word returns an empty, unmatched result. An empty or all-separator query matches with no
// ranges.
Search_Result search_match(std::string_view text, std::string_view query) {
    Text_Buffer text_buffer, query_buffer;
    Word_Buffer word_buffer;
    const std::string_view haystack = lowered(text, text_buffer);
    std::span<char> needle = scratch(query_buffer, query.size());
    std::transform(query.begin(), query.end(), needle.begin(),
                   [](char c) { return is_word_byte(c) ? lower_ascii(c) : ' '; });
    std::span<std::string_view> words = split_at_spaces({needle.data(), needle.size()}, word_buffer);
    std::sort(words.begin(), words.end(), [](std::string_view a, std::string_view b) { return a.size() > b.size(); });

    Search_Result result;
    for (std::string_view word : words) {
        // Empty words sort last: the ones before them all matched.
        if (word.empty()) break;
        if (haystack.find(word) == std::string_view::npos) return {};
        claim_occurrences(result.ranges, haystack, word);
    }
    // Ranges were claimed word by word, out of text order, and are put in order with range_less.
    std::sort(result.ranges.begin(), result.ranges.end(), range_less);
    result.matched = true;
    return result;
}

// A query of only Unicode white space matches with score 0. A byte-presence table rejects, before
// any lowered copy is made, a query with a non-space byte the text lacks. Each word is searched
// first from the end of the last range so far; a word found only earlier costs 50. The text's
// length is subtracted, so shorter texts rank higher for the same match.
Search_Result fuzzy_match(std::string_view text, std::string_view query) {
    if (trim_white_space(query).empty()) return {{}, true, 0};

    std::array<bool, 256> present{};
    for (char c : text) present[uint8_t(lower_ascii(c))] = true;
    for (char c : query)
        if (c != ' ' && !present[uint8_t(lower_ascii(c))]) return {};

    Text_Buffer text_buffer, query_buffer;
    Word_Buffer word_buffer;
    const std::string_view haystack = lowered(text, text_buffer);
    Search_Result result;
    int start = 0;
    for (std::string_view word : split_at_spaces(lowered(query, query_buffer), word_buffer)) {
        if (word.empty()) continue;
        Word_Match m = check_word(result.ranges, haystack, word, start);
        if (!m.matched) {
            // A word found only before the previous one counts, at a cost.
            m = check_word(result.ranges, haystack, word, 0);
            if (!m.matched) return {};
            m.score -= 50;
        }
        result.score += m.score;
        start = result.ranges.back().end;
    }

    std::vector<Match_Range>& r = result.ranges;
    std::sort(r.begin(), r.end(), range_less);
    // Walking backwards keeps lower indices valid across erase. A range starting at or before its
    // predecessor's end is folded in: [0,3) and [3,5) become [0,5), while [0,3) and [4,5) stay
    // apart.
    for (size_t i = r.size(); i-- > 1;) {
        if (r[i].start > r[i - 1].end) continue;
        r[i - 1].end = std::max(r[i - 1].end, r[i].end);
        r.erase(r.begin() + ptrdiff_t(i));
    }
    result.matched = true;
    result.score -= int64_t(text.size());
    return result;
}

// Copies each range as a start/end pair onto the temporary allocator, the form
// draw_text_highlighted takes.
std::span<const std::array<int32_t, 2>> highlight_ranges(std::span<const Match_Range> ranges) {
    std::span<std::array<int32_t, 2>> out = runtime::temp_allocator().alloc_array<std::array<int32_t, 2>>(ranges.size());
    std::transform(ranges.begin(), ranges.end(), out.begin(),
                   [](const Match_Range& r) { return std::array<int32_t, 2>{r.start, r.end}; });
    return out;
}

// Always takes the next layout cell, so rows after a hidden one keep their positions. It queues
// the cell only if it overlaps the innermost clip rect widened by pad_x and pad_y on every side.
// Touching an edge does not count as overlap, and with no clip every cell is visible.
bool next_cell_visible(Context* ctx, Unit pad_x, Unit pad_y) {
    const Rect cell = layout_next(ctx, true);
    if (!ctx->clip_stack.empty()) {
        const int32_t px = resolve_unit(ctx, pad_x), py = resolve_unit(ctx, pad_y);
        const Rect c = ctx->clip_stack.back();
        const Rect widened{c.x - px, c.y - py, c.w + 2 * px, c.h + 2 * py};
        const bool overlaps = std::max(cell.x, widened.x) < std::min(cell.x + cell.w, widened.x + widened.w) &&
                              std::max(cell.y, widened.y) < std::min(cell.y + cell.h, widened.y + widened.h);
        if (!overlaps) return false;
    }
    queue_rect(ctx, cell);
    return true;
}

// ---------------------------------------------------------------------------------------
// Search checklist

namespace {

constexpr uint64_t CHECKLIST_BUTTON_FLAGS = Hand_Cursor | Square_Corners | Align_Center;
constexpr uint64_t CHECKLIST_PANEL_FLAGS = Square_Corners | No_Content_Padding;

// Rounds to the nearest pixel but never below 1: 16 at scale 1.5 gives 24, and 0.3 at scale 1
// gives 1.
int32_t scaled(const Context* ctx, double pixels) {
    return std::max<int32_t>(1, int32_t(std::lround(pixels * ctx->style.scale)));
}

// Only items the current search matches change, and an empty search matches every item.
void set_matching(std::span<Checklist_Item> items, std::string_view search, bool selected) {
    for (Checklist_Item& item : items)
        if (search_match(item.name, search).matched) item.selected = selected;
}

void checklist_toolbar(Context* ctx, std::string* search, std::span<Checklist_Item> items) {
    const Unit widths[] = {Unit::fill(), Unit::px(190)};
    const Unit height[] = {Unit::of(Size_Id::Height)};
    layout_row(ctx, widths, height, true);
    textbox(ctx, search, "Search", Live_Update | Search_Icon | Clear_Button);
    layout_split(ctx, 2);
    if ((button(ctx, "Select All", "", CHECKLIST_BUTTON_FLAGS) & Clicked) && !items.empty())
        set_matching(items, *search, true);
    if (button(ctx, "Select None", "", CHECKLIST_BUTTON_FLAGS) & Clicked) set_matching(items, *search, false);
    pop_clip_rect(ctx);
}

// The rows of the matching items; the ones outside the list's clip are only counted.
// Returns the number of matches.
int64_t checklist_rows(Context* ctx, std::string_view search, std::span<Checklist_Item> items) {
    const int32_t text_offset = scaled(ctx, 16);
    int64_t matches = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        Search_Result m = search_match(items[i].name, search);
        if (!m.matched) continue;
        // Stripes follow the count of matches, not the item index, so the 1st, 3rd and 5th
        // matching rows get the separator even when items between them are filtered out.
        const bool striped = matches % 2 == 0;
        ++matches;
        // Rows outside the clip are counted but not drawn, and no id is pushed for them.
        if (!next_cell_visible(ctx, Unit::px(0), Unit::px(0))) continue;
        // The id comes from the item index, not the match number, so a row's checkbox keeps its id
        // as the filter changes.
        push_id_int(ctx, int64_t(i));
        if (striped) separator(ctx, Color_Id::Background3);
        checkbox(ctx, "", &items[i].selected, "", {}, Hand_Cursor);
        // The name is drawn over the checkbox's rect, starting 16 scaled pixels to its right, with
        // the matched ranges highlighted.
        const Rect row = ctx->last_rect;
        draw_text_highlighted(ctx, {row.x + text_offset, row.y, row.w - text_offset, row.h}, items[i].name,
                              highlight_ranges(m.ranges), 0);
        pop_id(ctx);
    }
    return matches;
}

}  // namespace

void search_checklist(Context* ctx, std::span<Checklist_Item> items) {
    // The query string is kept as state under the id of "#search_text", so it persists across
    // frames.
    const uint64_t search_id = get_id(ctx, "#search_text");
    std::string* search = get_state_object_by_id<std::string>(ctx, search_id);
    ctx->last_id = search_id;

    const Unit fill[] = {Unit::fill()};
    layout_row(ctx, fill, {}, true);
    Rect area = layout_next(ctx);
    // The checklist is at most 460 scaled pixels wide; narrower areas keep their width.
    area.w = std::min(area.w, scaled(ctx, 460));
    queue_rect(ctx, area);
    push_cell_layout(ctx, Unit::px(0), Unit::px(0));

    checklist_toolbar(ctx, search, items);

    // The list is a fixed 200 px tall. Background is swapped for Background2 only around
    // begin_panel.
    const Unit list_height[] = {Unit::px(200)};
    layout_row(ctx, fill, list_height, true);
    const Rect list = layout_next(ctx);
    queue_rect(ctx, list);
    push_color(ctx, Color_Id::Background, ctx->style.color(Color_Id::Background2));
    begin_panel(ctx, "#selector", CHECKLIST_PANEL_FLAGS);
    pop_color(ctx);
    layout_row(ctx, fill, fill, true);
    push_cell_layout(ctx, Unit::of(Size_Id::Padding_X), Unit::px(0));
    // Rows have no vertical spacing between them while this size is pushed.
    push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
    const Unit row_height[] = {Unit::of(Size_Id::Menu_Item_Height)};
    layout_row(ctx, fill, row_height, true);

    // With no matches, including an empty item list, a notice with an attention icon takes the
    // first row.
    if (checklist_rows(ctx, *search, items) == 0)
        draw_control_text_icon(ctx, get_id(ctx, "#no_match"), layout_next(ctx), "No items matched the search text",
                               "attention_small", ctx->style.color(Color_Id::Text), Font_Id::Font, 0);

    // Pops undo the pushes in reverse order: size, the row cell layout, the panel, and then the
    // outer cell layout.
    pop_size(ctx);
    pop_layout(ctx);
    end_panel(ctx, CHECKLIST_PANEL_FLAGS);
    draw_rect_border(ctx, list, ctx->style.color(Color_Id::Divider));
    pop_layout(ctx);
    // Callers reading last_rect afterwards get the list's area rather than its last row or notice.
    ctx->last_rect = list;
}

}  // namespace tessel
