#pragma once
// A text box that offers a menu of texts to insert while it is being edited.

#include <span>
#include <string>
#include <string_view>

#include "tessel/context.h"

namespace tessel {

struct Textbox_Template {
    std::string_view label;  // the menu entry
    std::string_view text;   // inserted; the label when empty
    std::string_view hint;   // right-aligned beside the label, such as an example value
};

// The string follows every keystroke. A chosen template replaces the selection and leaves
// the caret after it; the box stays in edit.
uint32_t textbox_with_templates(Context* ctx, std::string* text, std::string_view hint,
                                std::span<const Textbox_Template> templates);

}  // namespace tessel
