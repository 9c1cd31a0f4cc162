#pragma once
// Documents shown inside windows (release notes, project notes): a line-oriented text of
// headings ("# ", "## ", "### "), bullets ("- ", indented by leading blanks), rules ("---"),
// link lines and paragraphs, each line in the "$" markup. A link line is an address, or an
// address, "##" and the label shown for it:
//
//   https://example.org/notes##Read more    opens the address (http and https only)
//   shortcut://command                       performs the command (from outside text only
//                                            those the application allows)
//   project://Scenes/Fire.fumo               hands the path back to the caller

#include <string>
#include <string_view>

#include "tessel/context.h"
#include "tessel/link.h"

namespace tessel {

// Lays the document out line by line in the current layout. Returns the path of a
// "project://" link clicked this frame, else an empty text.
std::string document_view(Context* ctx, std::string_view text, Text_Origin origin);

}  // namespace tessel
