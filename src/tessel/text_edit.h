#pragma once
// The editing primitives of the one text being edited (`Context::text_edit_state`): the
// buffer, the caret and anchor, undo grouped by time, and the number step at the caret.
// Positions are byte offsets into UTF-8; character moves stay on code-point starts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tessel/context.h"

namespace tessel {

enum class Text_Edit_Move : int32_t {
    Start,
    End,
    Left,
    Right,
    Up,
    Down,
    Word_Left,
    Word_Right,
    Line_Start,
    Line_End,
};

// Changes closer together than this form one undo step.
inline constexpr double TEXT_EDIT_UNDO_GROUP_SECONDS = 0.3;

// Starts editing `target` for widget `id`, committing any edit in progress first. The
// whole text is selected with the caret at its end; the undo history starts empty.
void text_edit_begin(Context* ctx, Text_Edit_State* state, uint64_t id, std::string* target);
void text_edit_set_text(Text_Edit_State* state, std::string_view s);
void text_edit_clear_undo(std::vector<Text_Edit_Undo_State>* stack);
Text_Edit_Undo_State text_edit_make_undo_state(const Text_Edit_State* state);
// Called before every change of the buffer: drops the redo history and snapshots the text
// unless the previous change was recent enough to belong to the same step.
void text_edit_check_undo(Text_Edit_State* state);
// Undo is (undo, redo); redo is (redo, undo).
void text_edit_undo(Text_Edit_State* state, std::vector<Text_Edit_Undo_State>* from,
                    std::vector<Text_Edit_Undo_State>* to);
// Leaves the caret where it was; callers place it.
void text_edit_insert(Text_Edit_State* state, int64_t index, std::string_view s);
int64_t text_edit_translate(const Text_Edit_State* state, int64_t pos, Text_Edit_Move move);
// Deletes the selection, or without one the span from the caret to its move.
void text_edit_delete(Text_Edit_State* state, Text_Edit_Move move);
// Writes the buffer into the string being edited; an unchanged text is left alone.
void text_edit_apply(Text_Edit_State* state);

// Steps the number at the caret by `step` (+1 or -1) scaled to the place of the selected
// digit, keeping that digit selected. Text that is not a number is left unchanged.
void text_edit_step_number(Text_Edit_State* state, double step);

}  // namespace tessel
