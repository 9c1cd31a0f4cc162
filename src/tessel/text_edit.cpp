/*
 * Implements the editing primitives over one Text_Edit_State. text_edit_begin copies the target
 * string into the buffer. Insert, delete and number stepping call text_edit_check_undo before they
 * change the buffer, and text_edit_apply writes the buffer back through text_ptr. Undo and redo
 * are two stacks of selection-and-text snapshots that text_edit_undo moves between. Positions are
 * byte offsets: character moves skip UTF-8 continuation bytes, and word moves group bytes into
 * whitespace, ASCII punctuation and everything else.
 */
#include "tessel/text_edit.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

namespace tessel {

namespace {

// UTF-8 continuation bytes have the bit pattern 10xxxxxx.
bool is_continuation(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

enum class Char_Class { White, Punct, Word };

// Every byte from 0x80 up falls to Word, so multibyte characters join the words around them.
Char_Class char_class(char c) {
    uint8_t b = static_cast<uint8_t>(c);
    if (b == '\t' || b == '\n' || b == ' ') return Char_Class::White;
    if ((b >= '!' && b <= '/') || (b >= ':' && b <= '@') || (b >= '[' && b <= '^') || b == '`' ||
        (b >= '{' && b <= '~'))
        return Char_Class::Punct;
    return Char_Class::Word;
}

int64_t length(const Text_Edit_State* state) { return static_cast<int64_t>(state->text.size()); }

// Skips whitespace to the left, then the run of one class. In "foo, bar" it moves from 8 to 5, and
// from 5 to 3 because the comma is a stop of its own. At the start of the text it gives 0.
int64_t word_left(const std::string& text, int64_t pos) {
    int64_t i = pos - 1;
    while (i >= 0 && char_class(text[i]) == Char_Class::White) --i;
    if (i < 0) return 0;
    Char_Class cls = char_class(text[i]);
    while (i >= 0 && char_class(text[i]) == cls) --i;
    return i + 1;
}

// Mirrors word_left: in "foo, bar" it moves from 0 to 3, then from 3 to 4, and whitespace running
// to the end gives the text's length.
int64_t word_right(const std::string& text, int64_t pos) {
    int64_t n = static_cast<int64_t>(text.size());
    int64_t i = pos;
    while (i < n && char_class(text[i]) == Char_Class::White) ++i;
    if (i >= n) return n;
    Char_Class cls = char_class(text[i]);
    while (i < n && char_class(text[i]) == cls) ++i;
    return i;
}

bool is_number_byte(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

}  // namespace

void text_edit_begin(Context* ctx, Text_Edit_State* state, uint64_t id, std::string* target) {
    if (state->id != 0) {
        state->id = 0;
        text_edit_apply(state);
    }
    state->id = id;
    // selection[0] is the caret and selection[1] the anchor, so for "abc" this is {3, 0}: the
    // whole text is selected with the caret at its end.
    state->selection = {static_cast<int64_t>(target->size()), 0};
    state->last_input_time = ctx->current_time;
    state->text_ptr = target;
    state->error = false;
    state->last_error_time = 0;
    state->scroll = {0, 0};
    text_edit_set_text(state, *target);
    text_edit_clear_undo(&state->undo);
    text_edit_clear_undo(&state->redo);
}

void text_edit_set_text(Text_Edit_State* state, std::string_view s) { state->text.assign(s); }

void text_edit_clear_undo(std::vector<Text_Edit_Undo_State>* stack) { stack->clear(); }

Text_Edit_Undo_State text_edit_make_undo_state(const Text_Edit_State* state) {
    return Text_Edit_Undo_State{state->selection, state->text};
}

// A snapshot is pushed only when more than 0.3 s has passed since the last edit. A burst of typing
// faster than that is undone in one step, back to the text before the burst. Every edit clears the
// redo history.
void text_edit_check_undo(Text_Edit_State* state) {
    text_edit_clear_undo(&state->redo);
    double now = state->ctx->current_time;
    if (now - state->last_edit_time > TEXT_EDIT_UNDO_GROUP_SECONDS)
        state->undo.push_back(text_edit_make_undo_state(state));
    state->last_edit_time = now;
}

void text_edit_undo(Text_Edit_State* state, std::vector<Text_Edit_Undo_State>* from,
                    std::vector<Text_Edit_Undo_State>* to) {
    // Nothing is done when `from` is empty. Otherwise the current state goes onto `to`, so the
    // same call with the stacks swapped takes the step back.
    if (from->empty()) return;
    to->push_back(text_edit_make_undo_state(state));
    Text_Edit_Undo_State top = std::move(from->back());
    from->pop_back();
    state->selection = top.selection;
    text_edit_set_text(state, top.text);
}

void text_edit_insert(Text_Edit_State* state, int64_t index, std::string_view s) {
    // Called before the empty check, so even an empty insert clears redo and counts as an edit for
    // undo grouping.
    text_edit_check_undo(state);
    if (s.empty()) return;
    index = std::clamp<int64_t>(index, 0, length(state));
    state->text.insert(static_cast<size_t>(index), s);
}

int64_t text_edit_translate(const Text_Edit_State* state, int64_t pos, Text_Edit_Move move) {
    const std::string& text = state->text;
    int64_t n = length(state);
    pos = std::clamp<int64_t>(pos, 0, n);
    // The default of n is used only if no case matches. Left from 0 gives -1, which the final
    // clamp turns into 0.
    int64_t result = n;
    switch (move) {
        case Text_Edit_Move::Start: result = 0; break;
        case Text_Edit_Move::End: result = n; break;
        case Text_Edit_Move::Left:
            result = pos - 1;
            while (result > 0 && is_continuation(text[result])) --result;
            break;
        case Text_Edit_Move::Right:
            result = pos + 1;
            while (result < n && is_continuation(text[result])) ++result;
            break;
        // Up, Down and the line moves are not computed here; they return indexes stored in the
        // state, clamped like the others.
        case Text_Edit_Move::Up: result = state->up_index; break;
        case Text_Edit_Move::Down: result = state->down_index; break;
        case Text_Edit_Move::Word_Left: result = word_left(text, pos); break;
        case Text_Edit_Move::Word_Right: result = word_right(text, pos); break;
        case Text_Edit_Move::Line_Start: result = state->line_start; break;
        case Text_Edit_Move::Line_End: result = state->line_end; break;
    }
    return std::clamp<int64_t>(result, 0, n);
}

void text_edit_delete(Text_Edit_State* state, Text_Edit_Move move) {
    int64_t caret = state->selection[0], anchor = state->selection[1];
    int64_t lo, hi;
    // With no selection, the move decides the span, so Left removes the code point before the
    // caret. With a selection, the move is ignored and the selection is deleted.
    if (caret == anchor) {
        int64_t target = text_edit_translate(state, caret, move);
        lo = std::min(caret, target);
        hi = std::max(caret, target);
    } else {
        lo = std::min(caret, anchor);
        hi = std::max(caret, anchor);
    }
    lo = std::clamp<int64_t>(lo, 0, length(state));
    // hi is clamped to at least lo, so the erase count is never negative.
    hi = std::clamp<int64_t>(hi, lo, length(state));
    text_edit_check_undo(state);
    state->text.erase(static_cast<size_t>(lo), static_cast<size_t>(hi - lo));
    // Caret and anchor both go to where the removed span began.
    state->selection = {lo, lo};
}

void text_edit_apply(Text_Edit_State* state) {
    // An unchanged buffer is not written, so the target string is left untouched.
    if (state->text_ptr == nullptr || *state->text_ptr == state->text) return;
    *state->text_ptr = state->text;
}

void text_edit_step_number(Text_Edit_State* state, double step) {
    std::array<int64_t, 2> sel = state->selection;
    // Worked on a copy: text that turns out not to be a number keeps its bytes, caret and
    // undo history, also when a "0" was put after the caret to be stepped.
    std::string text = state->text;
    const int64_t n = static_cast<int64_t>(text.size());
    sel[0] = std::clamp<int64_t>(sel[0], 0, n);
    sel[1] = std::clamp<int64_t>(sel[1], 0, n);
    if (sel[0] == sel[1]) {
        if (sel[0] == n) text += '0';
        // A bare caret selects the byte after it. At the end of the text, a "0" is appended to the
        // copy so there is a digit to select.
        sel[1] = sel[0] + 1;
    }
    int64_t lo = std::min(sel[0], sel[1]), hi = std::max(sel[0], sel[1]);
    // Extends left over digits, '-' and '.', but never to the right, so the selected digit ends
    // the number. "123" with '2' selected parses "12", which becomes "13", giving "133". In "1.25"
    // with '5' selected, the two digits after the point make the step 0.01.
    while (lo > 0 && is_number_byte(text[lo - 1])) {
        --lo;
        // The step is the place value of the last selected digit.
        if (text[lo] == '.')
            for (int64_t i = lo + 1; i < hi; ++i) step /= 10;
    }
    // A point just before hi is dropped from the parse and stays in the text.
    int64_t end = (hi > lo && text[hi - 1] == '.') ? hi - 1 : hi;
    std::string_view number(text.data() + lo, static_cast<size_t>(end - lo));

    size_t point = number.find('.');
    int decimals = point == std::string_view::npos ? 0 : static_cast<int>(number.size() - point - 1);
    double value = 0;
    auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The function returns with the state untouched if the span is empty, does not parse, or
    // parses only in part, as with "1-2", which stops at '-'.
    if (number.empty() || ec != std::errc() || ptr != number.data() + number.size()) return;

    // The stepped value keeps the number's count of decimals: 1.25 + 0.01 prints as "1.26".
    std::string stepped = fmt::format("{:.{}f}", value + step, decimals);
    int64_t growth = static_cast<int64_t>(stepped.size()) - (end - lo);
    text.replace(static_cast<size_t>(lo), static_cast<size_t>(end - lo), stepped);
    // Undo is checked only here, so a failed step leaves both histories and the edit time alone.
    text_edit_check_undo(state);
    state->text = std::move(text);
    // Only the selection end that lies further right moves. Stepping a selected "9" at {0, 1}
    // gives "10" with growth 1, so the selection becomes {0, 2}.
    int64_t& larger = sel[0] > sel[1] ? sel[0] : sel[1];
    larger += growth;
    state->selection = sel;
}

}  // namespace tessel
