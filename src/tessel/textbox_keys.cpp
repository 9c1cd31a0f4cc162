// The text box's keyboard: typed text, the key table and its actions.
#include "tessel/textbox_keys.h"

#include <algorithm>
#include <array>

#include "tessel/clipboard.h"
#include "tessel/text_edit.h"

namespace tessel {

namespace {

using A = Text_Edit_Action;
// Modifier sets are compared exactly: NONE means no modifier is held, so Shift+Left never falls
// through to the plain Left row.
constexpr Modifiers NONE{};
constexpr Modifiers CTRL = set_of(Modifier_Key::Ctrl);
constexpr Modifiers SHIFT = set_of(Modifier_Key::Shift);
constexpr Modifiers CTRL_SHIFT = set_of(Modifier_Key::Ctrl, Modifier_Key::Shift);

// Every row is checked each frame, so each bound key pressed in the same frame runs its action, in
// table order. Shift+Backspace does the same as plain Backspace, and Ctrl+Shift with Backspace or
// Delete does the same as Ctrl with it.
constexpr std::array<Text_Edit_Key_Binding, 38> KEY_BINDINGS{{
    {CTRL, Key::Z, A::Undo},
    {CTRL, Key::Y, A::Redo},
    {CTRL, Key::X, A::Cut},
    {SHIFT, Key::Delete, A::Cut},
    {CTRL, Key::C, A::Copy},
    {CTRL, Key::Insert, A::Copy},
    {CTRL, Key::V, A::Paste},
    {SHIFT, Key::Insert, A::Paste},
    {CTRL, Key::A, A::Select_All},
    {NONE, Key::Backspace, A::Delete_Left},
    {SHIFT, Key::Backspace, A::Delete_Left},
    {NONE, Key::Delete, A::Delete_Right},
    {CTRL, Key::Backspace, A::Delete_Word_Left},
    {CTRL_SHIFT, Key::Backspace, A::Delete_Word_Left},
    {CTRL, Key::Delete, A::Delete_Word_Right},
    {CTRL_SHIFT, Key::Delete, A::Delete_Word_Right},
    {NONE, Key::Return, A::Newline},
    {NONE, Key::Kp_Enter, A::Newline},
    {NONE, Key::Left, A::Left},
    {NONE, Key::Right, A::Right},
    {NONE, Key::Up, A::Up},
    {NONE, Key::Down, A::Down},
    {CTRL, Key::Left, A::Word_Left},
    {CTRL, Key::Right, A::Word_Right},
    {CTRL, Key::Home, A::Text_Start},
    {CTRL, Key::End, A::Text_End},
    {NONE, Key::Home, A::Line_Start},
    {NONE, Key::End, A::Line_End},
    {SHIFT, Key::Left, A::Select_Left},
    {SHIFT, Key::Right, A::Select_Right},
    {SHIFT, Key::Up, A::Select_Up},
    {SHIFT, Key::Down, A::Select_Down},
    {CTRL_SHIFT, Key::Left, A::Select_Word_Left},
    {CTRL_SHIFT, Key::Right, A::Select_Word_Right},
    {CTRL_SHIFT, Key::Home, A::Select_Text_Start},
    {CTRL_SHIFT, Key::End, A::Select_Text_End},
    {SHIFT, Key::Home, A::Select_Line_Start},
    {SHIFT, Key::End, A::Select_Line_End},
}};

int64_t sel_min(const Text_Edit_State& s) { return std::min(s.selection[0], s.selection[1]); }
int64_t sel_max(const Text_Edit_State& s) { return std::max(s.selection[0], s.selection[1]); }

// These are the bytes between the two ends, whichever end is the caret.
std::string_view selected(const Text_Edit_State& s) {
    return std::string_view(s.text).substr(static_cast<size_t>(sel_min(s)), static_cast<size_t>(sel_max(s) - sel_min(s)));
}

void collapse(Text_Edit_State* s, int64_t pos) { s->selection = {pos, pos}; }

// Also an empty selection counts as an edit: it ends the redo history.
void delete_selection(Text_Edit_State* s) {
    // The undo snapshot is taken before the erase, and the caret lands at the lower end.
    int64_t lo = sel_min(*s);
    text_edit_check_undo(s);
    s->text.erase(static_cast<size_t>(lo), static_cast<size_t>(sel_max(*s) - lo));
    collapse(s, lo);
}

// The movement an action makes, for the plain and the selecting moves.
Text_Edit_Move move_of(A action) {
    // Plain Left and Right are not mapped here because run_action handles them on its own.
    // Text_End, Select_Text_End and any action that is not a move fall to End.
    switch (action) {
        case A::Up: case A::Select_Up: return Text_Edit_Move::Up;
        case A::Down: case A::Select_Down: return Text_Edit_Move::Down;
        case A::Word_Left: case A::Select_Word_Left: return Text_Edit_Move::Word_Left;
        case A::Word_Right: case A::Select_Word_Right: return Text_Edit_Move::Word_Right;
        case A::Line_Start: case A::Select_Line_Start: return Text_Edit_Move::Line_Start;
        case A::Line_End: case A::Select_Line_End: return Text_Edit_Move::Line_End;
        case A::Text_Start: case A::Select_Text_Start: return Text_Edit_Move::Start;
        case A::Select_Left: return Text_Edit_Move::Left;
        case A::Select_Right: return Text_Edit_Move::Right;
        default: return Text_Edit_Move::End;
    }
}

void run_action(Context* ctx, Text_Edit_State* s, A action, bool password) {
    switch (action) {
        // Undo and redo share one routine, with the two stacks swapped.
        case A::Undo: text_edit_undo(s, &s->undo, &s->redo); break;
        case A::Redo: text_edit_undo(s, &s->redo, &s->undo); break;
        case A::Cut:
        case A::Copy:
            // A password never leaves the box.
            if (password) break;
            ctx->io.set_clipboard(ctx->io.udata, selected(*s));
            // Cut copies first, then deletes the selection through the path that records undo.
            if (action == A::Cut) delete_selection(s);
            break;
        case A::Paste: {
            // Only text: a typed value of another kind stays on the clipboard.
            Clipboard_Value pasted = get_clipboard(ctx);
            // An empty text paste does nothing, and the selection stays as it was.
            if (pasted.type_id == CLIPBOARD_TEXT_TYPE && !pasted.bytes.empty())
                text_edit_replace_selection(s, pasted.bytes);
            break;
        }
        // The caret goes to the end and the anchor to 0.
        case A::Select_All: s->selection = {static_cast<int64_t>(s->text.size()), 0}; break;
        case A::Delete_Left: text_edit_delete(s, Text_Edit_Move::Left); break;
        case A::Delete_Right: text_edit_delete(s, Text_Edit_Move::Right); break;
        case A::Delete_Word_Left: text_edit_delete(s, Text_Edit_Move::Word_Left); break;
        case A::Delete_Word_Right: text_edit_delete(s, Text_Edit_Move::Word_Right); break;
        case A::Newline: text_edit_replace_selection(s, "\n"); break;
        case A::Left:
            // With a selection, Left only collapses to its left end; without one, the caret moves
            // a single step.
            collapse(s, s->selection[0] == s->selection[1]
                            ? text_edit_translate(s, s->selection[0], Text_Edit_Move::Left)
                            : sel_min(*s));
            break;
        case A::Right:
            collapse(s, s->selection[0] == s->selection[1]
                            ? text_edit_translate(s, s->selection[0], Text_Edit_Move::Right)
                            : sel_max(*s));
            break;
        case A::Up: case A::Down: case A::Word_Left: case A::Word_Right: case A::Line_Start: case A::Line_End:
        case A::Text_Start: case A::Text_End:
            // The plain moves drop the selection at the caret's new place.
            collapse(s, text_edit_translate(s, s->selection[0], move_of(action)));
            break;
        default:  // the selecting moves: only the caret moves
            // selection[1] stays as the anchor, so the selection grows or shrinks.
            s->selection[0] = text_edit_translate(s, s->selection[0], move_of(action));
            break;
    }
}

}  // namespace

// The exported span views the same table that textbox_keys scans.
const std::span<const Text_Edit_Key_Binding> text_edit_key_bindings{KEY_BINDINGS};

bool is_multi_line_only_action(Text_Edit_Action action) {
    return action == A::Newline || action == A::Up || action == A::Down || action == A::Select_Up ||
           action == A::Select_Down;
}

void text_edit_replace_selection(Text_Edit_State* s, std::string_view text) {
    // In "abcd" with selection {3, 1}, inserting "XY" deletes "bc" to leave the caret at 1, giving
    // "aXYd" with the caret at 3.
    if (s->selection[0] != s->selection[1]) delete_selection(s);
    int64_t caret = s->selection[0];
    text_edit_insert(s, caret, text);
    collapse(s, caret + static_cast<int64_t>(text.size()));
}

void textbox_typed_text(Text_Edit_State* state, const std::vector<char32_t>& code_points) {
    std::string typed;
    for (char32_t c : code_points) {
        // Values past U+10FFFF and UTF-16 surrogate halves cannot be encoded, so they become the
        // replacement character U+FFFD.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        // Encoding is UTF-8 by range: é (0xE9) is below 0x800 and becomes the two bytes 0xC3 0xA9.
        if (c < 0x80) {
            typed += static_cast<char>(c);
        } else if (c < 0x800) {
            typed += static_cast<char>(0xC0 | (c >> 6));
            typed += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            typed += static_cast<char>(0xE0 | (c >> 12));
            typed += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            typed += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            typed += static_cast<char>(0xF0 | (c >> 18));
            typed += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            typed += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            typed += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // All code points of the frame go in as one replacement.
    if (!typed.empty()) text_edit_replace_selection(state, typed);
}

void textbox_keys(Context* ctx, Text_Edit_State* state, uint64_t flags) {
    const Io& io = ctx->io;
    bool multi_line = (flags & Multi_Line) != 0;
    for (const Text_Edit_Key_Binding& row : text_edit_key_bindings) {
        // A row fires only for a key pressed this frame with exactly the row's modifiers.
        if (!(row.modifiers == io.modifiers) || !io.key_pressed.has(row.key)) continue;
        if (!multi_line && is_multi_line_only_action(row.action)) continue;
        // With Enter_Submits the newline row is skipped, so the Return handling in textbox_raw
        // commits instead.
        if (multi_line && (flags & Enter_Submits) && row.action == A::Newline) continue;
        run_action(ctx, state, row.action, (flags & Password) != 0);
    }
    // The step ignores modifiers. In a single-line box the table skips Up and Down, so only the
    // number steps; in a multi-line box the caret moves as well.
    if (flags & Number_Step) {
        if (io.key_pressed.has(Key::Up)) text_edit_step_number(state, 1.0);
        if (io.key_pressed.has(Key::Down)) text_edit_step_number(state, -1.0);
    }
}

}  // namespace tessel
