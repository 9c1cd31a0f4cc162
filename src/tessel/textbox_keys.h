#pragma once
// The keyboard half of the text box, on the edit state of the active box.

#include <cstdint>
#include <string_view>
#include <vector>

#include "tessel/textbox.h"

namespace tessel {

// Removes a non-empty selection, inserts the text at the caret and puts the caret after it.
void text_edit_replace_selection(Text_Edit_State* state, std::string_view text);
// The frame's typed code points as UTF-8 (invalid ones as U+FFFD), replacing the selection.
void textbox_typed_text(Text_Edit_State* state, const std::vector<char32_t>& code_points);
// Every applying row of the key table, in order, then the number step.
void textbox_keys(Context* ctx, Text_Edit_State* state, uint64_t flags);

}  // namespace tessel
