#pragma once
// The rows of the Preferences Shortcuts page: one per command of the default bindings
// that the search matches, in table order, each with its registered key strokes.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fumorant2/ui/main_ui.h"
#include "tessel/text_variables.h"

namespace fumorant2 {

struct Shortcut_Row {
    std::string_view command;
    std::vector<tessel::Match_Range> ranges;  // the search's matches in the command
    std::string strokes;  // the registered key strokes in registration order, five blanks apart
};

std::vector<Shortcut_Row> shortcut_rows(const tessel::Context* ctx, std::span<const Default_Shortcut> defaults,
                                        std::string_view search);

}  // namespace fumorant2
